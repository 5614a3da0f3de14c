// What the terminal named by TERM can show, read from terminfo before anything is drawn.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/terminal_capabilities.hpp"

namespace morvex {

// Nothing, with the reason in `refusal`, when there is no usable terminal: input or output not
// one, TERM unset or unknown, no cursor addressing, or cursor addressing that is not ANSI. A
// terminal type of the xterm family without an entry here is driven as xterm-256color.
std::optional<TerminalCapabilities> check_terminal(int input, int output, std::string& refusal);

// The terminal types known to speak xterm's language: xterm-*, alacritty, kitty, foot, wezterm,
// ghostty (each also with a suffix), tmux-*, screen-* and screen.*, rxvt-unicode-*, vte-*.
bool in_xterm_family(std::string_view term);

} // namespace morvex
