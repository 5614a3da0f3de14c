// What the terminal can show, as its terminfo entry tells.
#pragma once

namespace morvex {

struct TerminalCapabilities {
    int colours = 16; // 16 or more: bright colours directly; 8: bold for bright; fewer: none
    bool blink = true;
    // Erasing fills with the current background, so a cleared screen is already black.
    bool back_colour_erase = true;
};

} // namespace morvex
