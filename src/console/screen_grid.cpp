// Cursor movement, wrapping and scrolling on the cell grid.
#include "console/screen_grid.hpp"

#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex {

// Bytes are stored at the 1-based cursor, which then moves right or, after column 80, goes to
// next_row(). On row 25 the rows shift up instead and the cursor stays on the last row, so it
// never leaves the grid. put_run() and put_blanks() share put_each(), which leaves the same cells
// and cursor as repeated put() calls.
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

template <typename ByteAt> void ScreenGrid::put_each(std::size_t count, ByteAt byte_at) {
    const std::uint8_t cell_colour = colour;
    for (std::size_t done = 0; done < count;) {
        // Cells left in this row, the cursor's own included. At column 78 that is 3, so five bytes
        // go as a stretch of 3, which wraps, then 2, leaving the cursor at column 3.
        const std::size_t room = static_cast<std::size_t>(SCREEN_COLUMNS - column + 1);
        const std::size_t stretch = count - done < room ? count - done : room;
        Cell* cells = &at(column, row);
        for (std::size_t i = 0; i < stretch; ++i) cells[i] = Cell{byte_at(done + i), cell_colour};
        done += stretch;
        if (stretch == room)
            next_row();
        else
            column += static_cast<int>(stretch);
    }
}

void ScreenGrid::put_run(std::string_view bytes) {
    put_each(bytes.size(), [bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); });
}

void ScreenGrid::put_blanks(std::size_t count) {
    put_each(count, [](std::size_t) { return std::uint8_t{' '}; });
}

std::string row_utf8(const ScreenRow& row) {
    std::string text;
    for (const Cell& cell : row) append_utf8(text, CP852_GLYPHS[cell.byte]);
    return text;
}

} // namespace morvex
