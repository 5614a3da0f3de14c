// Deadlines on the monotonic clock and sleeping until them.
#include "console/sound/monotonic_clock.hpp"

#include <cerrno>

namespace morvex {

// Waits become absolute deadlines on CLOCK_MONOTONIC, so a sleep broken by a signal resumes
// towards the same moment and interruptions do not add up.
timespec monotonic_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

long long nanoseconds_between(const timespec& from, const timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1'000'000'000LL + (to.tv_nsec - from.tv_nsec);
}

timespec after_ns(const timespec& start, long long nanoseconds) {
    // Whole seconds are carried out of the sum: 900,000,000 ns plus 300 ms gives one second and
    // 200,000,000 ns.
    const long long total = start.tv_nsec + nanoseconds;
    return timespec{start.tv_sec + static_cast<time_t>(total / 1'000'000'000LL),
                    static_cast<long>(total % 1'000'000'000LL)};
}

void sleep_until(const timespec& deadline) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void sleep_ms_monotonic(unsigned milliseconds) {
    sleep_until(after_ns(monotonic_now(), milliseconds * 1'000'000LL));
}

} // namespace morvex
