// The cell differ: cursor moves, colour changes and UTF-8 glyphs for the cells that changed.
#include "console/terminal/terminal_renderer.hpp"

#include <array>
#include <cstring>
#include <type_traits>

#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex {

namespace {

// PC colours count blue as 1 and red as 4; ANSI colours the other way round.
constexpr std::array<int, 8> ANSI_OF_PC = {0, 4, 2, 6, 1, 5, 3, 7};

// Marks the cells of a screen of unknown content. A grid cell can hold the same byte and colour,
// so such a screen is painted whole and never compared with it row by row.
constexpr Cell UNKNOWN_CELL{0, 0xFF};

const std::array<std::string, 256>& glyph_utf8() {
    static const std::array<std::string, 256> glyphs = [] {
        std::array<std::string, 256> table;
        for (int byte = 0; byte < 256; ++byte) append_utf8(table[byte], CP852_GLYPHS[byte]);
        return table;
    }();
    return glyphs;
}

bool is_blank(const Cell& cell) {
    return CP852_GLYPHS[cell.byte] == U' ';
}

bool looks_alike(const Cell& a, const Cell& b) {
    if (a == UNKNOWN_CELL || b == UNKNOWN_CELL) return false;
    if (a == b) return true;
    return is_blank(a) && is_blank(b); // colour and blink do not show on a blank
}

static_assert(sizeof(ScreenRow) == 2 * SCREEN_COLUMNS &&
              std::has_unique_object_representations_v<Cell>);

// Rows are compared as bytes: most rows of a frame are as shown, and so is found at once.
bool same_row(const ScreenRow& a, const ScreenRow& b) {
    return std::memcmp(a.data(), b.data(), sizeof(ScreenRow)) == 0;
}

void append_number(std::string& out, int value) {
    out += std::to_string(value);
}

// A control sequence with one number, left out where it is the default of 1.
std::string sequence(int number, char final_byte) {
    std::string bytes = "\x1b[";
    if (number > 1) append_number(bytes, number);
    bytes += final_byte;
    return bytes;
}

// The bytes that start a move, then the shorter of a relative and an absolute move along the row.
std::string move_along_row(const char* start, int from_column, int to_column) {
    std::string way = start;
    if (to_column == from_column) return way;
    const std::string relative = to_column > from_column ? sequence(to_column - from_column, 'C')
                                                         : sequence(from_column - to_column, 'D');
    const std::string absolute = sequence(to_column, 'G');
    way += absolute.size() < relative.size() ? absolute : relative;
    return way;
}

// The move that is right whatever the cursor's place: ESC [ row ; column H, defaults left out.
std::string absolute_move(int column, int row) {
    std::string way = "\x1b[";
    if (row > 1 || column > 1) append_number(way, row);
    if (column > 1) {
        way += ';';
        append_number(way, column);
    }
    way += 'H';
    return way;
}

} // namespace

void TerminalRenderer::render(const ScreenGrid& grid, std::string& out) {
    const bool unknown_screen = !painted_ && !capabilities_.back_colour_erase;
    if (!painted_) {
        // The PC console's black background, whatever the terminal's theme.
        out += "\x1b[0;40m\x1b[H\x1b[2J";
        const Cell cleared = capabilities_.back_colour_erase ? Cell{' ', 7} : UNKNOWN_CELL;
        for (ScreenRow& row : shown_) row.fill(cleared);
        cursor_column_ = 1;
        cursor_row_ = 1;
        colour_ = -1;
        painted_ = true;
    }
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        if (unknown_screen || !same_row(grid.rows[row - 1], shown_[row - 1]))
            paint_row(grid.rows[row - 1], row, out);
    move_to(grid.column, grid.row, out);
}

void TerminalRenderer::paint_row(const ScreenRow& row, int row_number, std::string& out) {
    ScreenRow& shown = shown_[row_number - 1];
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
        const Cell& cell = row[column - 1];
        if (looks_alike(cell, shown[column - 1])) {
            shown[column - 1] = cell;
            continue;
        }
        // Over a gap of a few unchanged cells, writing them again is shorter than a move.
        if (cursor_row_ == row_number && cursor_column_ > 0 && column > cursor_column_ &&
            column - cursor_column_ <= 3) {
            for (int gap = cursor_column_; gap < column; ++gap) {
                const Cell& unchanged = row[gap - 1];
                if (is_blank(unchanged)) {
                    out += ' ';
                } else if (unchanged.byte > 0x20 && unchanged.byte < 0x7F &&
                           unchanged.colour == colour_) {
                    out += static_cast<char>(unchanged.byte);
                } else {
                    break;
                }
                ++cursor_column_;
            }
        }
        move_to(column, row_number, out);
        if (!is_blank(cell) || colour_ < 0) select_colour(cell.colour, out);
        out += glyph_utf8()[cell.byte];
        shown[column - 1] = cell;
        // Behind the last column the terminal's cursor waits to wrap: its place is not known.
        cursor_column_ = column == SCREEN_COLUMNS ? 0 : column + 1;
    }
}

void TerminalRenderer::move_to(int column, int row, std::string& out) {
    if (cursor_row_ == row && cursor_column_ == column) return;
    std::string shortest = absolute_move(column, row);
    auto consider = [&shortest](std::string way) {
        if (way.size() < shortest.size()) shortest = std::move(way);
    };
    // Behind the last column the cursor's place is not known, and only the absolute move is sure.
    if (cursor_column_ > 0 && row == cursor_row_) {
        consider(move_along_row("", cursor_column_, column));
        consider(move_along_row("\r", 1, column));
    } else if (cursor_column_ > 0 && row == cursor_row_ + 1) {
        // Output processing is off in raw mode, so a line feed goes straight down.
        consider(move_along_row("\n", cursor_column_, column));
        consider(move_along_row("\r\n", 1, column));
    }
    out += shortest;
    cursor_column_ = column;
    cursor_row_ = row;
}

void TerminalRenderer::select_colour(std::uint8_t colour, std::string& out) {
    if (colour_ == colour) return;
    const bool known = colour_ >= 0;
    const int old_colour = known ? colour_ : 0;
    std::string parameters;
    auto add = [&parameters](int parameter) {
        if (!parameters.empty()) parameters += ';';
        append_number(parameters, parameter);
    };
    const int foreground = colour & 15;
    const bool bright = (foreground & 8) != 0;
    if (capabilities_.colours >= 16) {
        if (!known || (old_colour & 15) != foreground)
            add((bright ? 90 : 30) + ANSI_OF_PC[foreground & 7]);
    } else {
        if (capabilities_.colours >= 8 && (!known || (old_colour & 7) != (foreground & 7)))
            add(30 + ANSI_OF_PC[foreground & 7]);
        if (bright != ((old_colour & 8) != 0)) add(bright ? 1 : 22);
    }
    const bool blink = (colour & BLINK) != 0;
    if (capabilities_.blink && blink != ((old_colour & BLINK) != 0)) add(blink ? 5 : 25);
    colour_ = colour;
    if (parameters.empty()) return;
    out += "\x1b[";
    out += parameters;
    out += 'm';
}

// Sent from states the renderer does not know as well (a signal's handler sends it as it was
// last computed), so it assumes nothing of the cursor or the colour.
void TerminalRenderer::leave(const ScreenGrid& grid, int terminal_rows, std::string& out) const {
    int last_used_row = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (const Cell& cell : grid.rows[row - 1])
            if (!is_blank(cell)) last_used_row = row;
    out += "\x1b[0m";
    if (last_used_row < terminal_rows) {
        out += absolute_move(1, last_used_row + 1);
    } else {
        out += absolute_move(1, terminal_rows);
        out += '\n'; // the frame moves up one row to make room for the shell's prompt
    }
    out += "\x1b[J";
}

} // namespace morvex
