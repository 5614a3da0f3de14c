// What the terminal on standard output can show of a QR code: its window's size, and whether its
// character set has the half blocks.
#pragma once

#include <optional>

#include "morvex-dict/qr_drawing.hpp"

namespace morvex::dict {

// The window's columns and rows, or nothing when standard output is no terminal: a file or a
// pipe takes a drawing of any size.
std::optional<QrSize> output_window();

// Half blocks in a UTF-8 locale, spaces in any other.
QrCells locale_cells();

} // namespace morvex::dict
