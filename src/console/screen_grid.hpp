// The 80 x 25 grid of CP852 cells with its cursor and current colour: the truth of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/pc_colour.hpp"

namespace morvex {

inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int SCREEN_ROWS = 25;

struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t colour = LIGHT_GREY;
    bool operator==(const Cell&) const = default;
};

using ScreenRow = std::array<Cell, SCREEN_COLUMNS>;

struct ScreenGrid {
    std::array<ScreenRow, SCREEN_ROWS> rows{};
    int column = 1; // 1 to 80
    int row = 1;    // 1 to 25
    std::uint8_t colour = LIGHT_GREY;

    Cell& at(int cell_column, int cell_row) { return rows[cell_row - 1][cell_column - 1]; }
    const Cell& at(int cell_column, int cell_row) const {
        return rows[cell_row - 1][cell_column - 1];
    }

    void blank_all();
    void scroll_up();
    // Moves the cursor to column 1 of the next row, scrolling on the last row.
    void next_row();
    // Stores a byte at the cursor in the current colour, to be shown as its glyph, and advances,
    // wrapping after column 80.
    void put(std::uint8_t byte);
    // Stores printable bytes as put() does, a row's stretch at a time.
    void put_run(std::string_view bytes);
    void put_blanks(std::size_t count);

  private:
    template <typename ByteAt> void put_each(std::size_t count, ByteAt byte_at);
};

// The glyphs of one row as UTF-8, for tests and for the frame left behind when the run ends.
std::string row_utf8(const ScreenRow& row);

} // namespace morvex
