// What the renderer may send when it draws a frame, so that a fuzzer can refuse anything else: a
// byte of a dictionary or of the learner's typing acting on the terminal instead of showing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/terminal_capabilities.hpp"

namespace morvex::fuzzing {

// The frames of a terminal whose terminfo gave no strings of its own (no alternate screen, cursor
// colour or 8-bit character set) hold the glyphs of code page 852 in UTF-8, carriage returns and
// line feeds, and these control sequences only, each in the renderer's own shape:
//   CSI [row [; column]] H          the cursor placed inside the window
//   CSI [n] C, CSI [n] D, CSI [n] G  the cursor moved along the row, within the window's width
//   CSI 2 J                         the erase that starts a full paint
//   CSI p ; ... m                   SGR: 0 first if at all, then only the parameters of the
//                                   capabilities' colour encoding, 5 and 25 where SGR 5 blinks
// Returns where the first other byte is and what it starts.
std::optional<std::string> unexpected_output(std::string_view bytes,
                                             const TerminalCapabilities& capabilities, int columns,
                                             int rows);

} // namespace morvex::fuzzing
