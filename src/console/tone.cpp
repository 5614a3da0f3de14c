// Waiting by the monotonic clock, shared by every tone generator.
#include "tone.hpp"

#include <cerrno>
#include <ctime>

namespace morvex {

// Sleeps to an absolute deadline, so a signal that interrupts the wait does not lengthen it.
void sleep_ms_monotonic(unsigned milliseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // Keeps tv_nsec below one second: 700 ms past plus 500 ms gives 1200000000, carried as 1 s and
    // 200000000.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void SilentTone::wait_ms(unsigned milliseconds) {
    sleep_ms_monotonic(milliseconds);
}

} // namespace morvex
