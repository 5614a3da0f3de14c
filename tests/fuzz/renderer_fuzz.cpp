// Fuzzes the cell differ against a terminal emulator: whatever the frames, the window and the
// capabilities, the bytes sent must make libvterm show every cell of the grid with its glyph and
// colour in the encoding the terminal takes, no blank blinking, the whole window on black, and
// the cursor where the grid's is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <vterm.h>

#include "console/cp852.hpp"
#include "console/pc_colour.hpp"
#include "console/screen_grid.hpp"
#include "console/terminal/terminal_renderer.hpp"
#include "console/terminal/vterm_model.hpp"
#include "fuzz/terminal_output_check.hpp"

using morvex::Cell;
using morvex::SCREEN_COLUMNS;
using morvex::SCREEN_ROWS;
using morvex::ScreenGrid;
using morvex::TerminalCapabilities;
using morvex::testing::VtermModel;

namespace {

// The ANSI colour number of each of the eight PC base colours (blue is 1 on the PC, 4 in ANSI).
constexpr std::array<int, 8> ANSI_COLOUR = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<int, 4> COLOUR_COUNTS = {16, 256, 8, -1};
// The PC text mode's colours as RGB, and the 256-colour entries nearest to them.
constexpr std::array<std::array<int, 3>, 16> PC_RGB = {{{0x00, 0x00, 0x00},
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
                                                        {0xFF, 0xFF, 0xFF}}};
constexpr std::array<int, 16> PALETTE_ENTRY = {16,  19, 34, 37, 124, 127, 130, 248,
                                               240, 63, 83, 87, 203, 207, 227, 231};
// rxvt-unicode's 88-colour entries nearest to each PC colour, as the program chose them.
constexpr std::array<int, 16> CUBE88_ENTRY = {16, 17, 20, 21, 32, 33, 36, 84,
                                              81, 39, 45, 47, 69, 71, 77, 79};
// An RGB colour as colour_code gives it: above every palette index.
constexpr long rgb_code(int red, int green, int blue) {
    return 0x1000000L + (static_cast<long>(red) << 16) + (green << 8) + blue;
}

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    int column() { return next() % SCREEN_COLUMNS + 1; }
    int row() { return next() % SCREEN_ROWS + 1; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Expected {
    bool blank;
    char32_t glyph;
    long foreground; // as colour_code gives it; -1: the terminal's default
    long background;
    bool bold;
    bool blink;
};

// The PC's own colours where the terminal shows 256 or direct colour, the nearest of 88 where it
// shows those, the sixteen otherwise, and its black under everything; blanks never blink, whatever
// colour they hold.
Expected expected_of(const Cell& cell, const TerminalCapabilities& capabilities) {
    const char32_t glyph = morvex::CP852_GLYPHS[cell.byte];
    const int pc = cell.colour & 15;
    const bool bright = (pc & 8) != 0;
    Expected expected{glyph == U' ', glyph, -1, 0, false, false};
    switch (capabilities.encoding()) {
    case morvex::ColourEncoding::direct:
        expected.foreground = rgb_code(PC_RGB[pc][0], PC_RGB[pc][1], PC_RGB[pc][2]);
        expected.background = rgb_code(0, 0, 0);
        break;
    case morvex::ColourEncoding::palette:
        expected.foreground = PALETTE_ENTRY[pc];
        expected.background = PALETTE_ENTRY[0];
        break;
    case morvex::ColourEncoding::cube88:
        expected.foreground = CUBE88_ENTRY[pc];
        expected.background = CUBE88_ENTRY[0];
        break;
    case morvex::ColourEncoding::sixteen:
        expected.foreground = ANSI_COLOUR[pc & 7] + (bright ? 8 : 0);
        break;
    case morvex::ColourEncoding::eight:
        expected.foreground = ANSI_COLOUR[pc & 7];
        expected.bold = bright;
        break;
    case morvex::ColourEncoding::none:
        expected.bold = bright;
        break;
    }
    expected.blink = !expected.blank && capabilities.blink && (cell.colour & morvex::BLINK) != 0;
    return expected;
}

long colour_code(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return rgb_code(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

[[noreturn]] void fail(int frame, int row, int column, const char* what, long expected, long got) {
    std::fprintf(stderr, "frame %d, row %d, column %d: %s expected %#lx, got %#lx\n", frame, row,
                 column, what, expected, got);
    std::abort();
}

// Every cell of the window as libvterm shows it against the grid, and the cursor.
void check(const VtermModel& terminal, const ScreenGrid& grid,
           const TerminalCapabilities& capabilities, int frame) {
    const Expected black = expected_of(Cell{' ', 0}, capabilities);
    // The window outside the screen is black too, with or without back colour erase.
    for (int row = 1; row <= terminal.rows(); ++row) {
        for (int column = 1; column <= terminal.columns(); ++column) {
            if (column <= SCREEN_COLUMNS && row <= SCREEN_ROWS) continue;
            const VTermScreenCell shown = terminal.cell(column, row);
            if (colour_code(shown.bg) != black.background)
                fail(frame, row, column, "background outside", black.background,
                     colour_code(shown.bg));
            if (shown.attrs.blink) fail(frame, row, column, "blink outside", 0, 1);
        }
    }
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const VTermScreenCell shown = terminal.cell(column, row);
            const Expected expected = expected_of(grid.at(column, row), capabilities);
            const char32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
            if (glyph != expected.glyph && !(expected.blank && glyph == U' '))
                fail(frame, row, column, "glyph", expected.glyph, glyph);
            if (shown.chars[0] != 0 && shown.chars[1] != 0)
                fail(frame, row, column, "combined glyph", 0, shown.chars[1]);
            if (shown.width != 1) fail(frame, row, column, "width", 1, shown.width);
            // The PC console's background is black under every cell.
            if (colour_code(shown.bg) != expected.background)
                fail(frame, row, column, "background", expected.background, colour_code(shown.bg));
            // Blink would show on a blank where a terminal draws it as a bright background.
            if (shown.attrs.blink != expected.blink)
                fail(frame, row, column, "blink", expected.blink, shown.attrs.blink);
            if (expected.blank) continue; // the foreground does not show on a blank
            if (colour_code(shown.fg) != expected.foreground)
                fail(frame, row, column, "foreground", expected.foreground, colour_code(shown.fg));
            if (shown.attrs.bold != expected.bold)
                fail(frame, row, column, "bold", expected.bold, shown.attrs.bold);
            if (shown.attrs.reverse || shown.attrs.underline || shown.attrs.italic ||
                shown.attrs.strike || shown.attrs.font != 0)
                fail(frame, row, column, "other attributes", 0, 1);
        }
    }
    const auto [cursor_column, cursor_row] = terminal.cursor();
    if (cursor_row != grid.row || cursor_column != grid.column) {
        std::fprintf(stderr,
                     "frame %d: cursor expected at row %d, column %d, got row %d, column %d\n",
                     frame, grid.row, grid.column, cursor_row, cursor_column);
        std::abort();
    }
}

// The renderer's bytes may hold nothing but glyphs and its own moves and colour changes: a cell's
// control byte goes out as its glyph, and no byte of a cell starts a sequence.
void check_output(const std::string& bytes, const TerminalCapabilities& capabilities, int columns,
                  int rows, int frame) {
    const auto unexpected = morvex::fuzzing::unexpected_output(bytes, capabilities, columns, rows);
    if (!unexpected) return;
    std::fprintf(stderr, "frame %d: %s\n", frame, unexpected->c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const std::uint8_t choice = input.next();
    TerminalCapabilities capabilities;
    capabilities.colours = COLOUR_COUNTS[choice & 3];
    capabilities.blink = (choice & 4) != 0;
    capabilities.back_colour_erase = (choice & 8) != 0;
    capabilities.direct_colour = (choice & 16) != 0;
    // Windows of the screen's size and larger ones, which are black outside the screen too.
    auto window_columns = [&input] { return SCREEN_COLUMNS + input.next() % 4 * 7; };
    auto window_rows = [&input] { return SCREEN_ROWS + input.next() % 3 * 4; };
    int columns = window_columns();
    int rows = window_rows();

    morvex::TerminalRenderer renderer(capabilities);
    renderer.set_window(columns, rows);
    VtermModel terminal(columns, rows, capabilities.back_colour_erase);
    ScreenGrid grid;
    int frame = 0;
    auto show = [&] {
        std::string bytes;
        renderer.render(grid, bytes);
        check_output(bytes, capabilities, columns, rows, frame);
        terminal.feed(bytes);
        check(terminal, grid, capabilities, frame);
        ++frame;
    };

    while (!input.done()) {
        switch (input.next() % 10) {
        case 0: {
            const int column = input.column();
            const int row = input.row();
            const std::uint8_t byte = input.next();
            grid.at(column, row) = Cell{byte, input.next()};
            break;
        }
        case 1: { // text as the console writes it, wrapping and scrolling
            grid.column = input.column();
            grid.row = input.row();
            grid.colour = input.next();
            std::string text(input.next() % 100 + 1, ' ');
            for (char& byte : text) byte = static_cast<char>(input.next());
            grid.put_run(text);
            break;
        }
        case 2: {
            const int row = input.row();
            const std::uint8_t byte = input.next();
            grid.rows[row - 1].fill(Cell{byte, input.next()});
            break;
        }
        case 3: // only the colour of a stretch changes, blanks included
        {
            const int column = input.column();
            const int row = input.row();
            const int length = input.next() % SCREEN_COLUMNS + 1;
            const std::uint8_t colour = input.next();
            for (int at = column; at < column + length && at <= SCREEN_COLUMNS; ++at)
                grid.at(at, row).colour = colour;
            break;
        }
        case 4:
            grid.column = input.column();
            grid.row = input.row();
            break;
        case 5:
            renderer.invalidate();
            break;
        case 6:
            grid.colour = input.next();
            grid.blank_all();
            break;
        case 7:
            grid.scroll_up();
            break;
        case 8:
            columns = window_columns();
            rows = window_rows();
            renderer.set_window(columns, rows);
            terminal.resize(columns, rows);
            break;
        default:
            show();
            break;
        }
    }
    show();
    return 0;
}
