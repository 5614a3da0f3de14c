// The uniform random generator, seeded once from the time of day.
#include <ctime>

#include "console/console.hpp"
#include "console/console_state.hpp"

namespace morvex {

void seed_random() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    console.random_engine.seed(static_cast<unsigned>(now.tv_sec ^ now.tv_nsec));
}

unsigned random_below(unsigned n) {
    if (n == 0) return 0;
    std::mt19937& engine = console.random_engine;
    // Draws above the last whole multiple of n would favour the low results; draw again instead.
    const std::uint64_t range = std::uint64_t{engine.max()} + 1;
    const std::uint64_t limit = range - range % n;
    std::uint64_t draw = engine();
    while (draw >= limit) draw = engine();
    return static_cast<unsigned>(draw % n);
}

} // namespace morvex
