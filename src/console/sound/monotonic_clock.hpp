// The monotonic clock every tone generator keeps its time by, so that no wait is stretched or cut
// by a change of the time of day.
#pragma once

#include <ctime>

namespace morvex {

timespec monotonic_now();
long long nanoseconds_between(const timespec& from, const timespec& to);
timespec after_ns(const timespec& start, long long nanoseconds);
// Sleeps until the deadline, signals or not.
void sleep_until(const timespec& deadline);
// Sleeps until the monotonic clock reaches now plus the given time.
void sleep_ms_monotonic(unsigned milliseconds);

} // namespace morvex
