// The differ sends only what changed, never a control byte from a cell, and leaves the frame;
// on the model terminal every blank shows without blink on black, inside the screen and out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "console/cp852.hpp"
#include "console/terminal/terminal_renderer.hpp"
#include "console/terminal/vterm_model.hpp"
#include "console/utf8.hpp"

namespace morvex {
namespace {

using testing::is_black;
using testing::VtermModel;

// Fields without a parameter, such as erase_sets_foreground, the cursor colour sequences and the
// alternate screen ones, keep the defaults of TerminalCapabilities; tests that need them change
// the returned copy. A colours value of -1 stands for a terminal with no colours at all.
TerminalCapabilities capabilities_of(int colours, bool blink = true, bool back_colour_erase = true,
                                     bool direct_colour = false) {
    TerminalCapabilities capabilities;
    capabilities.colours = colours;
    capabilities.blink = blink;
    capabilities.back_colour_erase = back_colour_erase;
    capabilities.direct_colour = direct_colour;
    return capabilities;
}

// The first bytes ever sent push the shell's lines of a 25-row window into the scrollback: line
// feeds from the shell's cursor, down to the bottom row and then scrolling the rows above it.
const std::string KEEP_SHELL_LINES = "\r" + std::string(24, '\n');
const std::string CLEAR_TO_BLACK = "\x1b[0;37;40m\x1b[H\x1b[2J";

// Cells are stored directly, so bytes such as 0x1b land in the grid unchanged. The cursor ends
// right behind the text: "Konec" at column 1 leaves it in column 6, where the terminal's cursor
// stands after the drawing too, so the expected output needs no closing move. The text must fit in
// the row, as nothing wraps here.
ScreenGrid grid_with(std::string_view text, int column, int row, std::uint8_t colour) {
    ScreenGrid grid;
    grid.colour = colour;
    for (std::size_t i = 0; i < text.size(); ++i)
        grid.at(column + static_cast<int>(i), row) =
            Cell{static_cast<std::uint8_t>(text[i]), colour};
    grid.column = column + static_cast<int>(text.size());
    grid.row = row;
    return grid;
}

// Works on an existing grid through its own put_run, so successive calls build up one picture. The
// colour and the cursor stay changed afterwards, which a following put_blanks relies on; tests
// that care where the cursor rests set it again after the last call.
void write_at(ScreenGrid& grid, std::string_view text, int column, int row, std::uint8_t colour) {
    grid.column = column;
    grid.row = row;
    grid.colour = colour;
    grid.put_run(text);
}

// The blanks around the text are missing from the expected bytes because the clear has already
// made them. Colour 15 is light white: 15 - 8 = 7, and 90 + 7 gives the 97.
TEST(TerminalRendererTest, FirstFrameClearsToBlackAndDrawsOnlyTheText) {
    TerminalRenderer renderer(capabilities_of(16));
    std::string out;
    renderer.render(grid_with("Konec", 1, 23, 15), out);
    EXPECT_EQ(out, KEEP_SHELL_LINES + CLEAR_TO_BLACK + "\x1b[23H\x1b[97mKonec");
}

TEST(TerminalRendererTest, UnchangedFrameSendsNothingAndOneKeySendsOneByte) {
    TerminalRenderer renderer(capabilities_of(16));
    ScreenGrid grid = grid_with("abc", 10, 5, 14);
    std::string out;
    renderer.render(grid, out);
    // render appends to the string it is given, so it is emptied to see only the bytes of the next
    // frame.
    out.clear();
    renderer.render(grid, out);
    EXPECT_EQ(out, "");
    grid.at(13, 5) = Cell{'d', 14};
    // "abc" from column 10 left the terminal's cursor in column 13, just where the "d" goes. The
    // grid's cursor must follow to 14, or the renderer would have to add a move back after the
    // letter.
    grid.column = 14;
    renderer.render(grid, out);
    EXPECT_EQ(out, "d");
}

TEST(TerminalRendererTest, ColoursMapFromPcNumbersWithBlinkAndFallbacks) {
    struct Case {
        TerminalCapabilities capabilities;
        std::uint8_t colour;
        std::string clear;
        std::string sgr;
    };
    const std::string palette_clear = "\x1b[0;38;5;248;48;5;16m\x1b[H\x1b[2J";
    const std::string direct_clear = "\x1b[0;38;2;170;170;170;48;2;0;0;0m\x1b[H\x1b[2J";
    const Case cases[] = {
        {capabilities_of(16), 1, CLEAR_TO_BLACK, "\x1b[34m"},
        {capabilities_of(16), 4, CLEAR_TO_BLACK, "\x1b[31m"},
        {capabilities_of(16), 6, CLEAR_TO_BLACK, "\x1b[33m"},
        {capabilities_of(16), 9, CLEAR_TO_BLACK, "\x1b[94m"},
        {capabilities_of(16), 140, CLEAR_TO_BLACK, "\x1b[91;5m"},
        {capabilities_of(88), 9, "\x1b[0;38;5;84;48;5;16m\x1b[H\x1b[2J", "\x1b[38;5;39m"},
        {capabilities_of(256), 13, palette_clear, "\x1b[38;5;207m"},
        {capabilities_of(256), 138, palette_clear, "\x1b[38;5;83;5m"},
        {capabilities_of(256, true, true, true), 6, direct_clear, "\x1b[38;2;170;85;0m"},
        {capabilities_of(16, true, true, true), 137, direct_clear, "\x1b[38;2;85;85;255;5m"},
        {capabilities_of(8), 12, CLEAR_TO_BLACK, "\x1b[31;1m"},
        {capabilities_of(8, false), 138, CLEAR_TO_BLACK, "\x1b[32;1m"},
        {capabilities_of(-1), 15, "\x1b[0;40m\x1b[H\x1b[2J", "\x1b[1m"},
        // Direct colour needs colours at all.
        {capabilities_of(-1, true, true, true), 15, "\x1b[0;40m\x1b[H\x1b[2J", "\x1b[1m"},
    };
    for (const Case& c : cases) {
        TerminalRenderer renderer(c.capabilities);
        std::string out;
        renderer.render(grid_with("x", 2, 1, c.colour), out);
        EXPECT_EQ(out, KEEP_SHELL_LINES + c.clear + " " + c.sgr + "x")
            << int(c.colour) << " with " << c.capabilities.colours << " colours";
    }
}

// The PC text mode's own colours, whatever the theme makes of the terminal's sixteen: exact with
// direct colour, the nearest entry of the fixed 256-colour palette otherwise.
TEST(TerminalRendererTest, PaletteAndDirectColourDrawThePcsOwnColours) {
    struct Shade {
        int palette_entry;
        std::string rgb;
    };
    // Indexed by PC colour number. The palette entries all lie above the first sixteen, which a
    // theme may change. Brown, number 6, is 170;85;0; entry 130 is 16 + 36*3 + 6*1 + 0 in the
    // colour cube, that is 175;95;0, the nearest one there. The two greys, 240 and 248, come from
    // the grey ramp at the end of the palette.
    const Shade shades[16] = {
        {16, "0;0;0"},      {19, "0;0;170"},     {34, "0;170;0"},     {37, "0;170;170"},
        {124, "170;0;0"},   {127, "170;0;170"},  {130, "170;85;0"},   {248, "170;170;170"},
        {240, "85;85;85"},  {63, "85;85;255"},   {83, "85;255;85"},   {87, "85;255;255"},
        {203, "255;85;85"}, {207, "255;85;255"}, {227, "255;255;85"}, {231, "255;255;255"},
    };
    for (int pc = 0; pc < 16; ++pc) {
        SCOPED_TRACE("PC colour " + std::to_string(pc));
        for (const bool direct : {false, true}) {
            TerminalRenderer renderer(capabilities_of(256, true, true, direct));
            const ScreenGrid grid = grid_with("x", 1, 1, static_cast<std::uint8_t>(pc));
            std::string out;
            renderer.render(grid, out);
            VtermModel terminal(80, 25);
            terminal.feed(out);
            // The colour is read back from the model terminal instead of being compared as bytes,
            // so the test holds for whatever sequence the renderer picks, as long as the cell ends
            // up with the right shade.
            const VTermColor shown = terminal.cell(1, 1).fg;
            if (direct) {
                ASSERT_TRUE(VTERM_COLOR_IS_RGB(&shown));
                EXPECT_EQ(std::to_string(shown.rgb.red) + ";" + std::to_string(shown.rgb.green) +
                              ";" + std::to_string(shown.rgb.blue),
                          shades[pc].rgb);
            } else {
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown));
                EXPECT_EQ(shown.indexed.idx, shades[pc].palette_entry);
            }
            EXPECT_TRUE(is_black(terminal.cell(1, 1).bg));
            // A cell far from the text, which only the clear has touched, must have the same black
            // background as the cell with the letter.
            EXPECT_TRUE(is_black(terminal.cell(40, 20).bg));
        }
    }
}

// rxvt-unicode's 88 colours, as its documentation gives them: a cube of four levels, eight greys.
std::array<int, 3> cube88_rgb(int index) {
    if (index >= 80) {
        const int greys[] = {0x2E, 0x5C, 0x73, 0x8B, 0xA2, 0xB9, 0xD0, 0xE7};
        return {greys[index - 80], greys[index - 80], greys[index - 80]};
    }
    const int levels[] = {0x00, 0x8B, 0xCD, 0xFF};
    return {levels[(index - 16) / 16], levels[(index - 16) / 4 % 4], levels[(index - 16) % 4]};
}

// Each PC colour in an entry of the 88 close to it in every channel (within 0x36, the gap from
// the PC's 0x55 and 0xAA to the cube's 0x8B), and no two PC colours in the same entry. A saturated
// choice such as 0000cd for the light blue 5555ff is further off, and darker on black.
TEST(TerminalRendererTest, EightyEightColoursDrawEachPcColourInAnEntryOfItsOwnCloseToIt) {
    const std::array<int, 3> pc_rgb[16] = {
        {0, 0, 0},          {0, 0, 0xAA},       {0, 0xAA, 0},       {0, 0xAA, 0xAA},
        {0xAA, 0, 0},       {0xAA, 0, 0xAA},    {0xAA, 0x55, 0},    {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    };
    std::vector<int> entries;
    for (int pc = 0; pc < 16; ++pc) {
        SCOPED_TRACE("PC colour " + std::to_string(pc));
        TerminalRenderer renderer(capabilities_of(88));
        std::string out;
        renderer.render(grid_with("x", 1, 1, static_cast<std::uint8_t>(pc)), out);
        VtermModel terminal(80, 25);
        terminal.feed(out);
        const VTermColor shown = terminal.cell(1, 1).fg;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown));
        const int entry = shown.indexed.idx;
        ASSERT_GE(entry, 16);
        ASSERT_LT(entry, 88);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_LE(std::abs(cube88_rgb(entry)[channel] - pc_rgb[pc][channel]), 0x36)
                << "entry " << entry << ", channel " << channel;
        EXPECT_EQ(std::count(entries.begin(), entries.end(), entry), 0) << "entry " << entry;
        entries.push_back(entry);
    }
}

// A terminal whose entry names 88 colours may answer that it has the 256: everything is painted
// again in the 256-colour palette, the cells unchanged since included.
TEST(TerminalRendererTest, ThePaletteOf256RepaintsTheFrameInIt) {
    TerminalRenderer renderer(capabilities_of(88));
    const ScreenGrid grid = grid_with("Konec", 1, 23, 9);
    std::string out;
    renderer.render(grid, out);
    out.clear();
    renderer.use_palette_of_256();
    renderer.render(grid, out);
    EXPECT_EQ(out, "\x1b[0;38;5;248;48;5;16m\x1b[H\x1b[2J\x1b[23H\x1b[38;5;63mKonec");
}

TEST(TerminalRendererTest, ControlBytesInCellsGoOutAsTheirGlyphs) {
    TerminalRenderer renderer(capabilities_of(16));
    std::string out;
    // The explicit length 5 keeps the zero byte in the string, which would otherwise end there.
    // That byte is expected as a plain space, the other four as the UTF-8 of their glyphs.
    renderer.render(grid_with(std::string("\x1b\x07\x00\x7f\xc9", 5), 1, 1, 7), out);
    // Skips the four bytes of the erase sequence. The text starts at the home position in colour
    // 7, the pen left by the clear, so the glyphs follow at once.
    EXPECT_EQ(out.substr(out.rfind("\x1b[2J") + 4),
              "\xE2\x86\x90\xE2\x80\xA2 \xE2\x8C\x82\xE2\x95\x94");
}

TEST(TerminalRendererTest, ChangedCellsAfterAGapAreReachedByTheShorterWay) {
    TerminalRenderer renderer(capabilities_of(16));
    ScreenGrid grid = grid_with("abcdefghij", 1, 3, 7);
    std::string out;
    renderer.render(grid, out);
    grid.at(1, 3).byte = 'X';
    grid.at(3, 3).byte = 'Y';
    grid.at(10, 3).byte = 'Z';
    grid.column = 1;
    grid.row = 4;
    out.clear();
    renderer.render(grid, out);
    // The first frame left the cursor in column 11 of row 3, so a carriage return reaches X. The
    // unchanged b is sent again, since one byte beats a three-byte move. From column 4 to column
    // 10 there are six cells to cross, and the four bytes of the move beat six letters. The grid's
    // cursor in column 1 of row 4 then costs two bytes.
    EXPECT_EQ(out, "\rXbY\x1b[6CZ\r\n");
}

TEST(TerminalRendererTest, TheCursorGoesByTheShortestSequence) {
    struct Case {
        int from_column, from_row, to_column, to_row;
        std::string move;
    };
    // Each expected move is the shortest in bytes. From column 60 to 55 the relative form takes
    // four bytes and the absolute one five; from 60 to 2 it is the other way round, as a step back
    // of 58 needs two digits.
    const Case cases[] = {
        {10, 5, 10, 6, "\n"},         // a line feed goes straight down in raw mode
        {10, 5, 1, 6, "\r\n"},        //
        {10, 5, 30, 6, "\n\x1b[20C"}, //
        {60, 5, 2, 5, "\x1b[2G"},     // back along the row to an absolute column
        {60, 5, 55, 5, "\x1b[5D"},    //
        {60, 5, 1, 5, "\r"},          //
        {10, 5, 5, 20, "\x1b[20;5H"}, // other rows
        {10, 5, 1, 20, "\x1b[20H"},   //
    };
    for (const Case& c : cases) {
        TerminalRenderer renderer(capabilities_of(16));
        ScreenGrid grid = grid_with("a", 1, 1, 7);
        // The first frame parks the terminal's cursor at the starting point of the case; the
        // second then has one changed cell to reach from there.
        grid.column = c.from_column;
        grid.row = c.from_row;
        std::string out;
        renderer.render(grid, out);
        grid.at(c.to_column, c.to_row) = Cell{'x', 7};
        // With the grid's cursor right behind the x no closing move is needed, so the output is
        // the tested move and the letter alone.
        grid.column = c.to_column + 1;
        grid.row = c.to_row;
        out.clear();
        renderer.render(grid, out);
        EXPECT_EQ(out, c.move + "x")
            << c.from_column << "," << c.from_row << " to " << c.to_column << "," << c.to_row;
    }
}

// After a letter in column 80 terminals differ on where the cursor is: it may wait there with a
// pending wrap or stand in the next row. The two bytes "\r\n" would be shorter but could land a
// row too low, so the absolute move of four bytes is expected.
TEST(TerminalRendererTest, BehindTheLastColumnOnlyAnAbsoluteMoveIsTrusted) {
    TerminalRenderer renderer(capabilities_of(16));
    ScreenGrid grid = grid_with("a", 80, 3, 7);
    grid.column = 1;
    grid.row = 4;
    std::string out;
    renderer.render(grid, out);
    EXPECT_EQ(out.substr(out.size() - 5), "a\x1b[4H");
}

TEST(TerminalRendererTest, InvalidateRepaintsEverythingAndTheShellLinesAreKeptOnce) {
    TerminalRenderer renderer(capabilities_of(16));
    const ScreenGrid grid = grid_with("menu", 1, 1, 15);
    std::string first;
    renderer.render(grid, first);
    renderer.invalidate();
    std::string again;
    renderer.render(grid, again);
    ASSERT_EQ(first.rfind(KEEP_SHELL_LINES, 0), 0u);
    // The repaint equals the first output without its leading line feeds. Sending those again
    // would push the frame itself into the scrollback.
    EXPECT_EQ(again, first.substr(KEEP_SHELL_LINES.size()));
}

// Without back colour erase the cleared screen shows the terminal's own background, so every
// cell is painted black, whatever byte and colour it holds.
// Without back colour erase an erase leaves the theme's background; on alacritty it leaves the
// default foreground, in which the cursor is drawn: every blank is written in its colour.
TEST(TerminalRendererTest, WhereAnEraseLeavesTheThemesColoursTheFirstFramePaintsEveryCell) {
    TerminalCapabilities erase_keeps_foreground = capabilities_of(16);
    erase_keeps_foreground.erase_sets_foreground = false;
    const TerminalCapabilities terminals[] = {capabilities_of(16, true, false),
                                              erase_keeps_foreground};
    // Blanks in several guises: as a space and as byte 0, in plain, blinking and black colours.
    // None of them may be taken as already painted by the clear.
    const Cell fills[] = {{' ', 7}, {0, 0xFF}, {' ', 0x8F}, {0, 0}};
    for (const TerminalCapabilities& terminal : terminals) {
        for (const Cell& fill : fills) {
            ScreenGrid grid;
            for (ScreenRow& row : grid.rows) row.fill(fill);
            grid.at(40, 12) = Cell{'x', 14};
            TerminalRenderer renderer(terminal);
            for (int frame = 0; frame < 2; ++frame) {
                std::string out;
                renderer.render(grid, out);
                // The whole screen is 80 * 25 = 2000 cells. One holds the x, so 1999 spaces must
                // go out, byte 0 included; the escape sequences contain no space that could
                // disturb the count.
                EXPECT_EQ(std::count(out.begin(), out.end(), ' '), SCREEN_COLUMNS * SCREEN_ROWS - 1)
                    << "bce " << terminal.back_colour_erase << ", fill {" << int(fill.byte) << ","
                    << int(fill.colour) << "}, frame " << frame;
                // Forgets what is on the terminal, so the second pass has to paint all cells
                // again; without it the unchanged grid would send nothing.
                renderer.invalidate();
            }
        }
    }
}

// Every cell of the window is black: the screen's, and, in a larger window, those right of
// column 80 and below row 25, with and without back colour erase, also after a resize.
TEST(TerminalRendererTest, TheWindowOutsideTheScreenIsBlackToo) {
    const std::pair<int, int> windows[] = {{80, 25}, {100, 30}, {81, 26}, {132, 50}};
    for (const bool back_colour_erase : {true, false}) {
        for (const auto& [columns, rows] : windows) {
            SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows) +
                         (back_colour_erase ? " with" : " without") + " back colour erase");
            TerminalRenderer renderer(capabilities_of(256, true, back_colour_erase));
            VtermModel terminal(columns, rows, back_colour_erase);
            // The box corner fills columns 78 to 80 of the last row. Writing the bottom right cell
            // of an 80 x 25 window must not scroll the picture, which the text check below would
            // show.
            ScreenGrid grid = grid_with("\xC9\xCD\xBB", 78, 25, 14);
            grid.column = 1;
            grid.row = 1;
            for (int step = 0; step < 2; ++step) {
                std::string out;
                renderer.set_window(columns, rows);
                renderer.render(grid, out);
                terminal.feed(out);
                int not_black = 0;
                for (int row = 1; row <= rows; ++row)
                    for (int column = 1; column <= columns; ++column)
                        if (!is_black(terminal.cell(column, row).bg)) ++not_black;
                EXPECT_EQ(not_black, 0) << "step " << step;
                EXPECT_EQ(terminal.text(78, 25, 3), "╔═╗");
                EXPECT_EQ(terminal.cursor(), std::make_pair(1, 1));
                // The window shrinks back to the screen's size and grows again.
                renderer.set_window(80, 25);
                out.clear();
                renderer.render(grid, out);
                terminal.feed(out);
            }
        }
    }
}

// Blink on a blank shows nothing on the PC, but a grey bar where a terminal draws blink as a
// bright background: blanks go out without it, whatever colour the screens wrote them in, and
// every other cell with exactly its own attributes.
TEST(TerminalRendererTest, BlanksGoOutWithoutBlinkAndTextWithItsOwnAttributes) {
    constexpr std::uint8_t BLINKING_GREEN = 138;
    for (const bool back_colour_erase : {true, false}) {
        SCOPED_TRACE(back_colour_erase ? "with back colour erase" : "without");
        TerminalRenderer renderer(capabilities_of(16, true, back_colour_erase));
        VtermModel terminal(80, 25, back_colour_erase);
        std::vector<ScreenGrid> frames;
        ScreenGrid grid;
        // A listing's footer: the prompt and blanks after it, all in blinking light green.
        write_at(grid, "   stiskni ENTER", 28, 24, BLINKING_GREEN);
        grid.put_blanks(31);
        write_at(grid, "Nápověda"_cp852, 1, 11, 15);
        frames.push_back(grid);
        // Back in the menu: blinking blanks over the prompt, new text right after them.
        write_at(grid, std::string(20, ' '), 28, 24, BLINKING_GREEN);
        write_at(grid, "xy", 49, 24, 7);
        // A blinking blank directly in front of blinking text in the same colour: the two
        // neighbours must still go out with different attributes.
        grid.at(3, 1) = Cell{' ', BLINKING_GREEN};
        write_at(grid, "ab", 4, 1, BLINKING_GREEN);
        frames.push_back(grid);
        // A blinking text with a blinking gap of two blanks, written over steady text.
        write_at(grid, "x  y", 10, 5, 7);
        frames.push_back(grid);
        write_at(grid, "a  b", 10, 5, BLINKING_GREEN);
        frames.push_back(grid);
        grid.blank_all();
        frames.push_back(grid);
        // One renderer and one terminal live through all the frames, so each check covers the
        // differences sent on top of what the earlier frames left, not a fresh paint.
        for (std::size_t frame = 0; frame < frames.size(); ++frame) {
            std::string out;
            renderer.render(frames[frame], out);
            terminal.feed(out);
            for (int row = 1; row <= SCREEN_ROWS; ++row) {
                for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                    const VTermScreenCell shown = terminal.cell(column, row);
                    const Cell& cell = frames[frame].at(column, row);
                    // A cell is blank by its glyph, not by its byte: byte 0 draws as a blank just
                    // as the space does.
                    const bool blank = CP852_GLYPHS[cell.byte] == U' ';
                    const bool blinks = !blank && (cell.colour & BLINK) != 0;
                    EXPECT_EQ(shown.attrs.blink != 0, blinks)
                        << "frame " << frame << ", column " << column << ", row " << row;
                    EXPECT_TRUE(is_black(shown.bg))
                        << "frame " << frame << ", column " << column << ", row " << row;
                }
            }
        }
    }
}

// The no-break spaces hold "80 × 25" together as one word, so no line may end inside it. The
// message is turned into CP852 first, the form in which show_message takes its text.
TEST(TerminalRendererTest, TheTooSmallMessageStandsOnBlackBrokenBetweenWords) {
    const std::string words = "Okno je příliš malé. Zvětšete ho na 80\u00A0×\u00A025 znaků. "
                              "Program ukončíte klávesami Ctrl+C.";
    std::string cp852;
    // Moves on by the number of bytes decoded, as the Czech letters take two bytes in UTF-8 but
    // one in CP852.
    for (std::size_t at = 0; at < words.size();) {
        char32_t code = 0;
        at += decode_utf8_char(std::string_view(words).substr(at), code);
        cp852 += static_cast<char>(cp852_from_unicode(code));
    }
    struct Case {
        int columns, rows;
        std::vector<std::string> lines;
    };
    // At width 12 "příliš malé." fits exactly, and the text is cut after the third row. At width 6
    // "Okno je" needs seven columns and breaks at the space. At width 5 "příliš" is longer than a
    // whole row and is split inside the word.
    const Case cases[] = {
        {60,
         20,
         {"Okno je příliš malé. Zvětšete ho na 80 × 25 znaků. Program",
          "ukončíte klávesami Ctrl+C."}},
        {30,
         20,
         {"Okno je příliš malé. Zvětšete", "ho na 80 × 25 znaků. Program",
          "ukončíte klávesami Ctrl+C."}},
        {12, 3, {"Okno je", "příliš malé.", "Zvětšete ho"}},
        {6, 2, {"Okno", "je"}},
        {5, 4, {"Okno", "je", "příli", "š"}},
    };
    for (const bool back_colour_erase : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                         (back_colour_erase ? "" : " without back colour erase"));
            TerminalRenderer renderer(capabilities_of(16, true, back_colour_erase));
            renderer.set_window(c.columns, c.rows);
            VtermModel terminal(c.columns, c.rows, back_colour_erase);
            std::string out;
            renderer.show_message(cp852, out);
            terminal.feed(out);
            for (int row = 1; row <= c.rows; ++row) {
                std::string expected =
                    static_cast<std::size_t>(row) <= c.lines.size() ? c.lines[row - 1] : "";
                std::string shown = terminal.text(1, row, c.columns);
                // On an empty row find_last_not_of returns npos; adding 1 wraps it to 0, so the
                // whole string is erased and compares equal to the empty line expected there.
                shown.erase(shown.find_last_not_of(' ') + 1);
                // The no-break spaces show as blanks.
                for (std::size_t at; (at = expected.find("\u00A0")) != std::string::npos;)
                    expected.replace(at, 2, " ");
                EXPECT_EQ(shown, expected) << "row " << row;
                for (int column = 1; column <= c.columns; ++column) {
                    const VTermScreenCell cell = terminal.cell(column, row);
                    EXPECT_TRUE(is_black(cell.bg)) << "column " << column << ", row " << row;
                    // Only cells with a visible glyph are checked for light grey, index 7; a cell
                    // without text has 0 or a space as its first character.
                    if (cell.chars[0] != 0 && cell.chars[0] != U' ') {
                        EXPECT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == 7)
                            << "column " << column << ", row " << row;
                    }
                }
            }
        }
    }
}

TEST(TerminalRendererTest, AfterTheMessageTheNextFramePaintsEverything) {
    TerminalRenderer renderer(capabilities_of(16));
    const ScreenGrid grid = grid_with("menu", 1, 1, 15);
    std::string out;
    renderer.render(grid, out);
    renderer.set_window(60, 20);
    out.clear();
    renderer.show_message("malé", out);
    renderer.set_window(80, 25);
    out.clear();
    renderer.render(grid, out);
    // The grid is the same as before the message, yet it is painted in full, because the message
    // has replaced it on the terminal. The line feeds for the shell's lines are missing, as they
    // went out with the first frame.
    EXPECT_EQ(out, CLEAR_TO_BLACK + "\x1b[97mmenu");
}

// A dark cursor vanishes on the black screen: every full paint sets the light one, and every
// ending gives the terminal its own back.
TEST(TerminalRendererTest, TheCursorColourIsSetWithEveryFullPaintAndGivenBackOnLeaving) {
    TerminalCapabilities capabilities = capabilities_of(16);
    capabilities.cursor_colour_on = "\x1b]12;#aaaaaa\x07";
    capabilities.cursor_colour_off = "\x1b]112\x07";
    TerminalRenderer renderer(capabilities);
    const ScreenGrid grid = grid_with("menu", 1, 1, 15);
    std::string out;
    renderer.render(grid, out);
    EXPECT_EQ(out,
              KEEP_SHELL_LINES + capabilities.cursor_colour_on + CLEAR_TO_BLACK + "\x1b[97mmenu");
    // The order counts: "unchanged" must follow the first frame directly, and "after the message"
    // needs the small window and the message of the step before it.
    for (const char* step : {"unchanged", "invalidated", "message", "after the message"}) {
        SCOPED_TRACE(step);
        out.clear();
        if (std::string_view(step) == "invalidated") renderer.invalidate();
        if (std::string_view(step) == "message") {
            renderer.set_window(40, 10);
            renderer.show_message("malé", out);
        } else {
            // In the first step this sets a size that is already in force, which must not lead to
            // a full paint.
            renderer.set_window(80, 25);
            renderer.render(grid, out);
        }
        const bool full = std::string_view(step) != "unchanged";
        EXPECT_EQ(out.find(capabilities.cursor_colour_on) == 0, full) << out;
        std::string leaving;
        renderer.leave(grid, leaving);
        // The attributes are reset first, then the terminal gets its cursor colour back. This must
        // hold after a frame as well as after the message.
        EXPECT_EQ(leaving.rfind("\x1b[0m" + capabilities.cursor_colour_off, 0), 0u) << leaving;
    }
}

TEST(TerminalRendererTest, TheShellsLinesGoIntoTheScrollbackBeforeTheFirstFrame) {
    const struct {
        int rows;
        const char* shell;
        bool cursor_behind_text;
        std::vector<std::string> kept;
    } cases[] = {
        {25, "$ ls\r\nverbs.slv\r\n$ morvex\r\n", false, {"$ ls", "verbs.slv", "$ morvex"}},
        {40, "$ ls\r\nverbs.slv\r\n$ morvex\r\n", false, {"$ ls", "verbs.slv", "$ morvex"}},
        {25, "$ ls\r\nverbs.slv", true, {"$ ls", "verbs.slv"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, after " + c.shell);
        VtermModel terminal(80, c.rows);
        terminal.feed(c.shell);
        TerminalRenderer renderer(capabilities_of(16));
        renderer.set_window(80, c.rows);
        renderer.set_shell_row_in_use(c.cursor_behind_text);
        std::string out;
        renderer.render(grid_with("Konec", 1, 23, 15), out);
        terminal.feed(out);
        EXPECT_EQ(terminal.scrollback(), c.kept);
        EXPECT_EQ(terminal.text(1, 23, 5), "Konec");
        out.clear();
        renderer.invalidate();
        renderer.render(grid_with("Konec", 1, 22, 15), out);
        terminal.feed(out);
        EXPECT_EQ(terminal.scrollback(), c.kept) << "a repaint pushes the frame away";
    }
}

TEST(TerminalRendererTest, LeavingPutsTheShellBelowTheLastUsedRow) {
    TerminalRenderer renderer(capabilities_of(16));
    std::string out;
    renderer.leave(grid_with("Konec", 1, 23, 15), out);
    // Text in row 23 puts the shell in row 24, and what lies below is erased. With text in row 25
    // there is no row left, so a line feed at the bottom scrolls to make one.
    EXPECT_EQ(out, "\x1b[0m\x1b[24H\x1b[J");
    out.clear();
    renderer.leave(grid_with("bottom", 1, 25, 15), out);
    EXPECT_EQ(out, "\x1b[0m\x1b[25H\n\x1b[J");
    // Below the message of a window too small for the frame.
    renderer.set_window(60, 20);
    out.clear();
    renderer.leave(grid_with("bottom", 1, 25, 15), out);
    EXPECT_EQ(out, "\x1b[0m\r\n");
}

// Mode 1049 switches to a separate screen without scrollback and, when turned off, brings back the
// normal screen with its cursor. The argument is taken by value, so the caller's capabilities stay
// as they are.
TerminalCapabilities with_alternate_screen(TerminalCapabilities capabilities) {
    capabilities.alternate_screen_on = "\x1b[?1049h";
    capabilities.alternate_screen_off = "\x1b[?1049l";
    return capabilities;
}

// A cursor drawn in its cell's foreground vanishes on a blank of the default colour (black on a
// light profile): every blank the cursor can stand on is light grey, or the text's colour.
TEST(TerminalRendererTest, EveryBlankHasAVisibleForegroundOnBlack) {
    for (const int colours : {8, 16, 256}) {
        SCOPED_TRACE(std::to_string(colours) + " colours");
        TerminalRenderer renderer(capabilities_of(colours));
        ScreenGrid grid;
        write_at(grid, "Zadej název", 1, 25, 15);
        write_at(grid, "black", 1, 10, 0);
        grid.column = 13;
        grid.row = 25;
        VtermModel terminal(80, 25);
        std::string out;
        renderer.render(grid, out);
        // Blanks over text written in black, and behind the cursor.
        write_at(grid, "     ", 1, 10, 0);
        grid.column = 13;
        grid.row = 25;
        renderer.render(grid, out);
        terminal.feed(out);
        // Four kinds of blank: the one under the cursor, the gap between the two words, one
        // written over the black text, and one that only the clear has touched.
        for (const auto& [column, row] : {std::pair{13, 25}, {6, 25}, {2, 10}, {40, 12}}) {
            const VTermScreenCell cell = terminal.cell(column, row);
            EXPECT_TRUE(is_black(cell.bg)) << column << ", " << row;
            // The default foreground is ruled out even if it looks light in the model, because a
            // light profile makes it black.
            EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) << column << ", " << row;
            EXPECT_FALSE(is_black(cell.fg)) << column << ", " << row;
        }
    }
}

// Where the terminal does not blink, the off phase blanks the blinking text and nothing else,
// and the on phase brings back the same cells.
TEST(TerminalRendererTest, DrawnBlinkSendsOnlyTheBlinkingCells) {
    TerminalRenderer renderer(capabilities_of(256, false));
    ScreenGrid grid;
    write_at(grid, "Stiskni", 10, 5, 15);
    write_at(grid, "Pauza", 30, 24, 10 | BLINK);
    grid.column = 1;
    grid.row = 1;
    EXPECT_TRUE(has_blinking_text(grid));
    std::string first;
    renderer.render(grid, first);
    EXPECT_EQ(first.find("\x1b[5m"), std::string::npos) << "no SGR 5 where it stands still";
    VtermModel terminal(80, 25);
    terminal.feed(first);
    std::string bytes_per_phase[2];
    // The first frame was drawn in the on phase, so off has to come first; starting with on would
    // find nothing to change.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        renderer.set_blink_phase(on);
        std::string& out = bytes_per_phase[on];
        renderer.render(grid, out);
        terminal.feed(out);
        EXPECT_EQ(terminal.text(30, 24, 5), on ? "Pauza" : "     ");
        EXPECT_EQ(terminal.text(10, 5, 7), "Stiskni");
        EXPECT_TRUE(is_black(terminal.cell(31, 24).bg));
        EXPECT_FALSE(terminal.cell(31, 24).attrs.blink);
    }
    // Just the five cells and the way back to the grid's cursor. No colour is sent in either
    // phase: the pen still has the light green of "Pauza", the last text of the first frame, and
    // the blanks show nothing of it.
    EXPECT_EQ(bytes_per_phase[0], "\x1b[24;30H     \x1b[H");
    EXPECT_EQ(bytes_per_phase[1], "\x1b[24;30HPauza\x1b[H");
    ScreenGrid steady;
    write_at(steady, "Pauza", 30, 24, 10);
    EXPECT_FALSE(has_blinking_text(steady));
}

// On the alternate screen nothing of the run reaches the history; leaving draws the last frame
// on the normal screen below the shell's lines, no empty row between, the cursor below it,
// whatever size the window had meanwhile.
TEST(TerminalRendererTest, TheRunKeepsOutOfTheHistoryAndLeavesTheLastFrameBelowTheShellsLines) {
    for (const int rows_at_end : {25, 30, 24}) {
        SCOPED_TRACE(std::to_string(rows_at_end) + " rows at the end");
        VtermModel terminal(80, 25);
        terminal.feed("$ ls\r\nverbs.slv\r\n$ morvex\r\n");
        TerminalRenderer renderer(with_alternate_screen(capabilities_of(256)));
        ScreenGrid grid;
        write_at(grid, "Konec", 1, 1, 15);
        write_at(grid, "dole", 20, 25, 14 | BLINK);
        std::string out;
        renderer.render(grid, out);
        EXPECT_EQ(out.rfind("\x1b[?1049h\x1b[?1007s\x1b[?1007l", 0), 0u) << "wheel keys off";
        for (const auto& [columns, rows] : {std::pair{100, 30}, {80, rows_at_end}}) {
            terminal.resize(columns, rows);
            renderer.set_window(columns, rows);
            renderer.render(grid, out);
        }
        renderer.leave(grid, out);
        terminal.feed(out);
        EXPECT_NE(out.find("\x1b[?1007r\x1b[?1049l"), std::string::npos);
        const std::vector<std::string>& kept = terminal.scrollback();
        const std::size_t scrolled_frame_rows = rows_at_end < 26 ? 26 - rows_at_end : 0;
        ASSERT_EQ(kept.size(), 3 + scrolled_frame_rows);
        EXPECT_EQ(kept[0], "$ ls");
        EXPECT_EQ(kept[2], "$ morvex");
        const int top = 1 - static_cast<int>(scrolled_frame_rows);
        const std::string first_row = top == 1 ? terminal.text(1, 1, 5) : kept[3];
        EXPECT_EQ(first_row.substr(0, 5), "Konec");
        EXPECT_EQ(terminal.text(20, 25 + top - 1, 4), "dole");
        EXPECT_TRUE(is_black(terminal.cell(60, 25 + top - 1).bg)) << "every cell written";
        EXPECT_EQ(terminal.cursor(), std::make_pair(1, 26 + top - 1));
    }
}

// A terminal that takes the alternate screen's sequences as nothing shows the frames on the
// shell's screen: once told so, leaving keeps the last frame where it stands, the cursor below
// it, and pushes no copy of it into the history.
TEST(TerminalRendererTest, WhereTheAlternateScreenIsIgnoredTheLastFrameStaysOnce) {
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "told" : "not told");
        VtermModel terminal(80, 25, true, false);
        terminal.feed("$ morvex\r\n");
        TerminalRenderer renderer(with_alternate_screen(capabilities_of(256)));
        ScreenGrid grid;
        write_at(grid, "Konec", 1, 1, 15);
        write_at(grid, "dole", 20, 20, 14);
        std::string out;
        renderer.render(grid, out);
        if (told) renderer.alternate_screen_ignored();
        renderer.leave(grid, out);
        terminal.feed(out);
        const std::vector<std::string>& kept = terminal.scrollback();
        const bool copied = std::find(kept.begin(), kept.end(), "Konec") != kept.end();
        EXPECT_EQ(copied, !told);
        if (!told) continue;
        EXPECT_EQ(terminal.text(1, 1, 5), "Konec");
        EXPECT_EQ(terminal.text(20, 20, 4), "dole");
        EXPECT_EQ(terminal.cursor(), std::make_pair(1, 21));
    }
}

} // namespace
} // namespace morvex
