// Cursor movement, wrapping and scrolling on the cell grid.
#include "screen_grid.hpp"

#include "cp852.hpp"
#include "utf8.hpp"

namespace morvex {

void ScreenGrid::blank_all() {
    for (ScreenRow& cells : rows) cells.fill(Cell{' ', colour});
    column = 1;
    row = 1;
}

void ScreenGrid::scroll_up() {
    for (int index = 1; index < SCREEN_ROWS; ++index) rows[index - 1] = rows[index];
    rows[SCREEN_ROWS - 1].fill(Cell{' ', colour});
}

void ScreenGrid::next_row() {
    column = 1;
    if (row == SCREEN_ROWS)
        scroll_up();
    else
        ++row;
}

void ScreenGrid::put(std::uint8_t byte) {
    at(column, row) = Cell{byte, colour};
    if (column == SCREEN_COLUMNS)
        next_row();
    else
        ++column;
}

std::string row_utf8(const ScreenRow& row) {
    std::string text;
    for (const Cell& cell : row) append_utf8(text, CP852_GLYPHS[cell.byte]);
    return text;
}

} // namespace morvex
