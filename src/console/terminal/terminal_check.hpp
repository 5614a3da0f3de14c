// What the terminal named by TERM can show, read from terminfo before anything is drawn.
#pragma once

#include <optional>
#include <string>

#include "console/terminal/terminal_capabilities.hpp"

namespace morvex {

// Nothing, with the reason in `refusal`, when there is no usable terminal: input or output not
// one, TERM unset or unknown, no cursor addressing, or cursor addressing that is not ANSI.
std::optional<TerminalCapabilities> check_terminal(int input, int output, std::string& refusal);

} // namespace morvex
