// The cell differ: cursor moves, colour changes and glyphs for the cells that changed.
#include "console/terminal/terminal_renderer.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex {

namespace {

// PC colours count blue as 1 and red as 4; ANSI colours the other way round.
constexpr std::array<int, 8> ANSI_OF_PC = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
    int red, green, blue;
};

// The PC text mode's own colours: channels at 0x00 or 0xAA, the bright half adding 0x55, and
// brown's green halved.
constexpr std::array<Rgb, 16> PC_RGB = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Entries 16 to 255 of the 256-colour palette are the same on every terminal: a 6 x 6 x 6 cube
// and a grey ramp. Entries 0 to 15 are the theme's, which is what the palette is used to avoid.
constexpr Rgb palette_rgb(int index) {
    if (index >= 232) {
        const int level = 8 + 10 * (index - 232);
        return {level, level, level};
    }
    constexpr std::array<int, 6> levels = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return {levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]};
}

constexpr int nearest_palette_entry(const Rgb& colour) {
    int nearest = 16;
    int nearest_distance = -1;
    for (int index = 16; index < 256; ++index) {
        const Rgb entry = palette_rgb(index);
        const int red = entry.red - colour.red;
        const int green = entry.green - colour.green;
        const int blue = entry.blue - colour.blue;
        const int distance = red * red + green * green + blue * blue;
        if (nearest_distance < 0 || distance < nearest_distance) {
            nearest = index;
            nearest_distance = distance;
        }
    }
    return nearest;
}

constexpr std::array<int, 16> PALETTE_OF_PC = [] {
    std::array<int, 16> entries{};
    for (std::size_t pc = 0; pc < entries.size(); ++pc)
        entries[pc] = nearest_palette_entry(PC_RGB[pc]);
    return entries;
}();

// rxvt-unicode's 88-colour palette (its documentation, and xterm's of 88 colours): entries 16 to
// 79 a 4 x 4 x 4 cube, 80 to 87 eight greys between its levels.
constexpr Rgb cube88_rgb(int index) {
    if (index >= 80) {
        constexpr std::array<int, 8> greys = {0x2E, 0x5C, 0x73, 0x8B, 0xA2, 0xB9, 0xD0, 0xE7};
        const int level = greys[static_cast<std::size_t>(index - 80)];
        return {level, level, level};
    }
    constexpr std::array<int, 4> levels = {0x00, 0x8B, 0xCD, 0xFF};
    const int cube = index - 16;
    return {levels[cube / 16], levels[cube / 4 % 4], levels[cube % 4]};
}

// Red and blue weighed by the pair's redness (the "redmean" approximation of perceived
// difference), times 256. A plain distance in Lab takes the saturated entries of the coarse cube,
// which drops the bright colours' contrast on black: light blue 0000cd instead of 8b8bff.
constexpr int perceived_distance(const Rgb& a, const Rgb& b) {
    const int red_mean = (a.red + b.red) / 2;
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return (512 + red_mean) * red * red + 1024 * green * green + (767 - red_mean) * blue * blue;
}

constexpr int nearest_cube88_entry(const Rgb& colour) {
    int nearest = 16;
    for (int index = 17; index < 88; ++index)
        if (perceived_distance(cube88_rgb(index), colour) <
            perceived_distance(cube88_rgb(nearest), colour))
            nearest = index;
    return nearest;
}

constexpr std::array<int, 16> CUBE88_OF_PC = [] {
    std::array<int, 16> entries{};
    for (std::size_t pc = 0; pc < entries.size(); ++pc)
        entries[pc] = nearest_cube88_entry(PC_RGB[pc]);
    return entries;
}();

constexpr bool all_apart(const std::array<int, 16>& entries) {
    for (std::size_t a = 0; a < entries.size(); ++a)
        for (std::size_t b = a + 1; b < entries.size(); ++b)
            if (entries[a] == entries[b]) return false;
    return true;
}

// No two PC colours look alike, and the cleared cell's light grey is the one written below.
static_assert(all_apart(CUBE88_OF_PC) && CUBE88_OF_PC[LIGHT_GREY] == 84);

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

// Every blank goes out without blink and on black, so any two blanks look the same.
bool looks_alike(const Cell& a, const Cell& b) {
    if (a == UNKNOWN_CELL || b == UNKNOWN_CELL) return false;
    if (a == b) return true;
    return is_blank(a) && is_blank(b);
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

// SGR 0, then the PC's cleared cell, light grey on black, in the colours the terminal is drawn
// in: what a blank shows in, so that a cursor drawn in its cell's foreground stays seen.
const char* reset_to_cleared(ColourEncoding encoding) {
    switch (encoding) {
    case ColourEncoding::palette:
        return "\x1b[0;38;5;248;48;5;16m";
    case ColourEncoding::cube88:
        return "\x1b[0;38;5;84;48;5;16m";
    case ColourEncoding::direct:
        return "\x1b[0;38;2;170;170;170;48;2;0;0;0m";
    case ColourEncoding::none:
        // Without colours of its own a terminal still takes SGR 40, the PC's black under blanks.
        return "\x1b[0;40m";
    default:
        return "\x1b[0;37;40m";
    }
}

// The SGR that changes the terminal's colour from `old_colour` (-1: unknown, right after SGR 0:
// no blink, no bold) to `colour`; SGR 5 only where the terminal blinks.
void append_colour_change(ColourEncoding encoding, bool sgr_blink, int old_colour,
                          std::uint8_t colour, std::string& out) {
    if (old_colour == colour) return;
    const bool known = old_colour >= 0;
    if (!known) old_colour = 0;
    std::string parameters;
    auto add = [&parameters](int parameter) {
        if (!parameters.empty()) parameters += ';';
        append_number(parameters, parameter);
    };
    const int foreground = colour & 15;
    const bool bright = (foreground & 8) != 0;
    const bool foreground_changes = !known || (old_colour & 15) != foreground;
    switch (encoding) {
    case ColourEncoding::direct:
        if (foreground_changes) {
            const Rgb& rgb = PC_RGB[foreground];
            for (const int parameter : {38, 2, rgb.red, rgb.green, rgb.blue}) add(parameter);
        }
        break;
    case ColourEncoding::palette:
        if (foreground_changes)
            for (const int parameter : {38, 5, PALETTE_OF_PC[foreground]}) add(parameter);
        break;
    case ColourEncoding::cube88:
        if (foreground_changes)
            for (const int parameter : {38, 5, CUBE88_OF_PC[foreground]}) add(parameter);
        break;
    case ColourEncoding::sixteen:
        if (foreground_changes) add((bright ? 90 : 30) + ANSI_OF_PC[foreground & 7]);
        break;
    case ColourEncoding::eight:
        if (!known || (old_colour & 7) != (foreground & 7)) add(30 + ANSI_OF_PC[foreground & 7]);
        [[fallthrough]];
    case ColourEncoding::none:
        if (bright != ((old_colour & 8) != 0)) add(bright ? 1 : 22);
        break;
    }
    const bool blink = (colour & BLINK) != 0;
    if (sgr_blink && blink != ((old_colour & BLINK) != 0)) add(blink ? 5 : 25);
    if (parameters.empty()) return;
    out += "\x1b[";
    out += parameters;
    out += 'm';
}

// A blank shows no text, but its foreground colours a cursor standing on it and blink shows as a
// bright background on some terminals: it goes out in the colour now selected, without blink,
// or in the cleared cell's light grey where that colour is black.
std::uint8_t blank_colour_after(int colour) {
    if (colour < 0 || (colour & 15) == 0) return LIGHT_GREY;
    return static_cast<std::uint8_t>(colour & ~BLINK);
}

void append_glyph(const SingleByteCharset* charset, bool& line_drawing, std::uint8_t byte,
                  std::string& out) {
    if (charset == nullptr) {
        out += glyph_utf8()[byte];
        return;
    }
    const SingleByteCharset::Glyph glyph = charset->output[byte];
    if (glyph.line_drawing != line_drawing) {
        out += glyph.line_drawing ? charset->line_drawing_on : charset->line_drawing_off;
        line_drawing = glyph.line_drawing;
    }
    out += glyph.byte;
}

int last_used_row(const ScreenGrid& grid) {
    int last = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (const Cell& cell : grid.rows[row - 1])
            if (!is_blank(cell)) last = row;
    return last;
}

bool blinks(const Cell& cell) {
    return (cell.colour & BLINK) != 0 && !is_blank(cell);
}

// The lines of a text broken between words to a width; a word longer than the width is cut.
// Code page 852's no-break space (0xFF) holds its neighbours together.
std::vector<std::string> broken_lines(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        while (word.size() > width) {
            lines.emplace_back(word.substr(0, width));
            word.remove_prefix(width);
        }
        line = word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

constexpr std::uint8_t CP852_NO_BREAK_SPACE = 0xFF;

} // namespace

void TerminalRenderer::set_window(int columns, int rows) {
    if (columns == columns_ && rows == rows_) return;
    columns_ = columns;
    rows_ = rows;
    view_.set_window_rows(rows);
    painted_ = false;
}

bool has_blinking_text(const ScreenGrid& grid) {
    for (const ScreenRow& row : grid.rows)
        for (const Cell& cell : row)
            if (blinks(cell)) return true;
    return false;
}

std::uint8_t TerminalRenderer::blank_colour() const {
    return blank_colour_after(colour_);
}

// Line feeds push what the shell showed into the scrollback, where an erase would lose it (or,
// as VTE does, push a blank page after it). They go from the shell's cursor, where the terminal
// has it (as the run starts, or as the alternate screen is left): a window's height less one of
// them goes down to the bottom row and then scrolls exactly the rows above the cursor away, so
// the empty rows below it never reach the history.
void TerminalRenderer::push_shell_lines(std::string& out) const {
    out += '\r';
    out.append(static_cast<std::size_t>(rows_ - 1 + (shell_row_in_use_ ? 1 : 0)), '\n');
}

// On the alternate screen nothing of the run reaches the history, a resize's rewrapped copies
// included; without one the shell's lines are kept before the first frame.
void TerminalRenderer::take_over(std::string& out) {
    if (uses_alternate_screen()) {
        out += capabilities_.alternate_screen_on;
        out += capabilities_.wheel_as_keys_off;
    } else {
        push_shell_lines(out);
    }
    taken_over_ = true;
}

// The start of everything painted afresh, the first time taking the terminal over.
void TerminalRenderer::start_full_paint(std::string& out) {
    if (!taken_over_) take_over(out);
    out += capabilities_.cursor_colour_on;
    // enacs only names the line-drawing set as the second one; every write ends back in the
    // first (rmacs), which is all the shell uses, so there is nothing to undo for it.
    if (capabilities_.charset) out += capabilities_.charset->line_drawing_enable;
    // The PC console's black background, whatever the terminal's theme.
    out += reset_to_cleared(capabilities_.encoding());
    out += "\x1b[H\x1b[2J";
    cursor_column_ = 1;
    cursor_row_ = 1;
    colour_ = LIGHT_GREY;
    line_drawing_ = false;
}

// Without back colour erase the erase left the theme's background: every cell of the window
// outside the screen's is painted black by writing a blank on it.
void TerminalRenderer::paint_outside(int inside_columns, int inside_rows, std::string& out) {
    for (int row = 1; row <= rows_; ++row) {
        const int from_column = row <= inside_rows ? inside_columns + 1 : 1;
        if (from_column > columns_) continue;
        out += absolute_move(from_column, row);
        out.append(static_cast<std::size_t>(columns_ - from_column + 1), ' ');
        cursor_column_ = 0; // behind the last column: unknown
        cursor_row_ = row;
    }
}

void TerminalRenderer::render(const ScreenGrid& grid, std::string& out) {
    const bool erase_shows_theme =
        !capabilities_.back_colour_erase || !capabilities_.erase_sets_foreground;
    const bool unknown_screen = !painted_ && erase_shows_theme;
    view_.follow(grid);
    if (!painted_) {
        start_full_paint(out);
        if (!capabilities_.back_colour_erase) paint_outside(SCREEN_COLUMNS, view_.rows(), out);
        const Cell cleared = erase_shows_theme ? UNKNOWN_CELL : Cell{' ', 7};
        for (ScreenRow& row : shown_) row.fill(cleared);
        painted_ = true;
    }
    const int top = view_.top();
    for (int row = 1; row <= view_.rows(); ++row) {
        ScreenRow phased;
        const ScreenRow& shown = row_as_shown(grid.rows[top + row - 1], phased);
        if (unknown_screen || !same_row(shown, shown_[row - 1])) paint_row(shown, row, out);
    }
    end_line_drawing(out);
    move_to(grid.column, grid.row - top, out);
}

// Where the program blinks the text itself, the off phase shows blinking text as blanks.
const ScreenRow& TerminalRenderer::row_as_shown(const ScreenRow& row, ScreenRow& phased) const {
    if (!draws_blink() || blink_phase_on_) return row;
    phased = row;
    for (Cell& cell : phased)
        if (blinks(cell)) cell.byte = ' ';
    return phased;
}

void TerminalRenderer::show_message(std::string_view cp852, std::string& out) {
    start_full_paint(out);
    if (!capabilities_.back_colour_erase) paint_outside(0, 0, out);
    select_colour(LIGHT_GREY, out);
    const std::vector<std::string> lines =
        broken_lines(cp852, static_cast<std::size_t>(columns_ > 0 ? columns_ : 1));
    for (std::size_t line = 0; line < lines.size() && static_cast<int>(line) < rows_; ++line) {
        move_to(1, static_cast<int>(line) + 1, out);
        for (const char byte : lines[line]) {
            const auto cell = static_cast<std::uint8_t>(byte);
            put_glyph(cell == CP852_NO_BREAK_SPACE ? std::uint8_t{' '} : cell, out);
        }
        cursor_column_ = 0;
    }
    end_line_drawing(out);
    painted_ = false;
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
                const bool blank = is_blank(unchanged);
                const bool same_look = blank ? blank_colour() == colour_
                                             : unchanged.byte > 0x20 && unchanged.byte < 0x7F &&
                                                   unchanged.colour == colour_;
                if (!same_look) break;
                put_glyph(blank ? std::uint8_t{' '} : unchanged.byte, out);
                ++cursor_column_;
            }
        }
        move_to(column, row_number, out);
        select_colour(is_blank(cell) ? blank_colour() : cell.colour, out);
        put_glyph(cell.byte, out);
        shown[column - 1] = cell;
        // Behind the last column the terminal's cursor waits to wrap: its place is not known.
        cursor_column_ = column == SCREEN_COLUMNS ? 0 : column + 1;
    }
}

void TerminalRenderer::put_glyph(std::uint8_t byte, std::string& out) {
    append_glyph(capabilities_.charset.get(), line_drawing_, byte, out);
}

// Every write ends in the terminal's normal character set, where the shell needs it.
void TerminalRenderer::end_line_drawing(std::string& out) {
    if (!line_drawing_) return;
    out += capabilities_.charset->line_drawing_off;
    line_drawing_ = false;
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
    append_colour_change(capabilities_.encoding(), capabilities_.blink, colour_, colour, out);
    colour_ = colour;
}

// Sent from states the renderer does not know as well (a signal's handler sends it as it was
// last computed), so it assumes nothing of the cursor, the colour or the character set.
void TerminalRenderer::leave(const ScreenGrid& grid, std::string& out) const {
    out += "\x1b[0m";
    if (capabilities_.charset) out += capabilities_.charset->line_drawing_off;
    out += capabilities_.cursor_colour_off;
    if (!capabilities_.alternate_screen_on.empty()) out += capabilities_.wheel_as_keys_back;
    if (uses_alternate_screen()) {
        out += capabilities_.alternate_screen_off;
        // A window given its old size back may be shorter than the frame, not narrower.
        if (columns_ >= SCREEN_COLUMNS) draw_last_frame(grid, out);
        return;
    }
    if (!window_holds_view()) {
        out += "\r\n"; // below the message
        return;
    }
    const int last_row = std::clamp(last_used_row(grid) - view_.top(), 0, rows_);
    if (last_row < rows_) {
        out += absolute_move(1, last_row + 1);
    } else {
        out += absolute_move(1, rows_);
        out += '\n'; // the frame moves up one row to make room for the shell's prompt
    }
    out += "\x1b[J";
}

// The frame on the normal screen, on a page of its own, row by row down to its last used row,
// every cell written (a terminal may repaint merely erased cells in its own background once the
// window is given its old size back); where the window is shorter, its top rows scroll into the
// history whole. Blinking text stands still, and the cursor ends below the frame.
void TerminalRenderer::draw_last_frame(const ScreenGrid& grid, std::string& out) const {
    push_shell_lines(out);
    out += "\x1b[H";
    const ColourEncoding encoding = capabilities_.encoding();
    out += reset_to_cleared(encoding);
    int colour = LIGHT_GREY;
    bool line_drawing = false;
    const int last_row = last_used_row(grid);
    for (int row = 1; row <= last_row; ++row) {
        for (const Cell& cell : grid.rows[row - 1]) {
            const std::uint8_t wanted = is_blank(cell) ? blank_colour_after(colour) : cell.colour;
            append_colour_change(encoding, capabilities_.blink, colour, wanted, out);
            colour = wanted;
            append_glyph(capabilities_.charset.get(), line_drawing, cell.byte, out);
        }
        if (line_drawing) out += capabilities_.charset->line_drawing_off;
        line_drawing = false;
        // Default colours before the line feed, which may scroll in a row of the shell's.
        out += "\x1b[0m\r\n";
        out += row < last_row ? reset_to_cleared(encoding) : "";
        colour = LIGHT_GREY;
    }
}

} // namespace morvex
