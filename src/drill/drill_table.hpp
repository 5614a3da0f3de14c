// The frame and the two title rows that the answer grid and the table of right forms share.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/cp852.hpp"

namespace morvex {

// Both tables are 70 columns wide from column 1: five blanks, then four cells of 15 columns, one
// per form, between frame characters at columns 6, 22, 38, 54 and 70.
inline constexpr std::string_view TABLE_BOTTOM_BORDER =
    "     ╚═══════════════╩═══════════════╩═══════════════╩═══════════════╝"_cp852;

// Opens a title row or the row of right forms; the cell text starts at column 8.
inline constexpr std::string_view TABLE_ROW_OPENING = "     ║ "_cp852;

// Sets the frame colour and draws the top border, the English and the Czech title row and the
// separator, each line ended. The titles are in the colours of their forms.
void write_table_head(std::uint8_t frame_colour);

} // namespace morvex
