// The console's private state, shared by its screen, keyboard and random parts.
#pragma once

#include <optional>
#include <random>
#include <string>

#include "console/console_backend.hpp"
#include "console/screen_grid.hpp"
#include "console/tone.hpp"

namespace morvex {

struct ConsoleState {
    ScreenGrid grid;
    ConsoleBackend* backend = nullptr;
    ToneGenerator* tone = nullptr;
    // The scan code of a two-code key whose 0 has been returned.
    std::optional<std::uint8_t> pending_scan_code;
    // The line typed before the current one, recalled by Ctrl+D and Ctrl+F.
    std::string previous_line;
    std::mt19937 random_engine;
};

// The console of the run; attach_console starts it afresh.
inline ConsoleState console;
void present_console();

} // namespace morvex
