// Cells read back through the code page's glyphs.
#include "screen_readback.hpp"

#include "console/console.hpp"
#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex::testing {

std::string row_of(const ScreenGrid& grid, int row) {
    // Screen rows count from 1 but the array from 0, so row 25 is rows[24]; row 0 would reach
    // before the array.
    return row_utf8(grid.rows[row - 1]);
}

std::string row_of(int row) {
    return row_of(console_grid(), row);
}

std::string text_of(const ScreenGrid& grid, int column, int row, int length) {
    std::string text;
    // Each cell's byte is looked up as a glyph and appended as UTF-8, so the result has `length`
    // characters but may have more bytes. The caller keeps column + length - 1 within the row.
    for (int offset = 0; offset < length; ++offset)
        append_utf8(text, CP852_GLYPHS[grid.at(column + offset, row).byte]);
    return text;
}

std::string text_of(int column, int row, int length) {
    // The grid is read at the moment of the call; the returned text is a copy that later output
    // does not change.
    return text_of(console_grid(), column, row, length);
}

std::uint8_t colour_at(const ScreenGrid& grid, int column, int row) {
    return grid.at(column, row).colour;
}

std::uint8_t colour_at(int column, int row) {
    return colour_at(console_grid(), column, row);
}

std::vector<std::uint8_t> colours_of(const ScreenGrid& grid, int row, int length) {
    std::vector<std::uint8_t> colours;
    // Columns start at 1, so the colour of column c ends up at index c - 1.
    for (int column = 1; column <= length; ++column)
        colours.push_back(colour_at(grid, column, row));
    return colours;
}

std::vector<std::uint8_t> colours_of(int row, int length) {
    return colours_of(console_grid(), row, length);
}

std::vector<std::uint8_t> colour_runs(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    std::vector<std::uint8_t> colours;
    // Runs are appended in the order given: {{2, 15}, {1, 9}} gives 15, 15, 9, and a run of 0
    // cells adds nothing.
    for (const auto& [cells, colour] : runs) colours.insert(colours.end(), cells, colour);
    return colours;
}

} // namespace morvex::testing
