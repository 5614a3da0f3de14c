// What the terminal named by TERM can show, read from terminfo before anything is drawn.
#pragma once

#include "terminal_renderer.hpp"

namespace morvex {

// Without a usable terminal (standard input or output not one, TERM unset or unknown, no cursor
// addressing) says why on stderr and ends the process with status 1.
TerminalCapabilities check_terminal();

} // namespace morvex
