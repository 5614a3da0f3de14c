// The grid read back: texts as UTF-8 glyphs and colours, of a screen kept at a key or of the
// console as it stands; rows and columns count from 1.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "console/screen_grid.hpp"

namespace morvex::testing {

// A whole row, trailing blanks kept.
std::string row_of(const ScreenGrid& grid, int row);
std::string row_of(int row);
// `length` cells from (column, row).
std::string text_of(const ScreenGrid& grid, int column, int row, int length);
std::string text_of(int column, int row, int length);
std::uint8_t colour_at(const ScreenGrid& grid, int column, int row);
std::uint8_t colour_at(int column, int row);
// The colours of the first `length` cells of a row.
std::vector<std::uint8_t> colours_of(const ScreenGrid& grid, int row, int length);
std::vector<std::uint8_t> colours_of(int row, int length);
// Colours laid out as runs of (cells, colour).
std::vector<std::uint8_t> colour_runs(std::initializer_list<std::pair<int, std::uint8_t>> runs);

} // namespace morvex::testing
