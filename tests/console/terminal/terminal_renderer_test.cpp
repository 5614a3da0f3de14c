// The differ sends only what changed, never a control byte from a cell, and leaves the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/terminal/terminal_renderer.hpp"

namespace morvex {
namespace {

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

TEST(TerminalRendererTest, FirstFrameClearsToBlackAndDrawsOnlyTheText) {
    TerminalRenderer renderer({16, true, true});
    std::string out;
    renderer.render(grid_with("Konec", 1, 23, 15), out);
    EXPECT_EQ(out, "\x1b[0;40m\x1b[H\x1b[2J\x1b[23H\x1b[97mKonec");
}

TEST(TerminalRendererTest, UnchangedFrameSendsNothingAndOneKeySendsOneByte) {
    TerminalRenderer renderer({16, true, true});
    ScreenGrid grid = grid_with("abc", 10, 5, 14);
    std::string out;
    renderer.render(grid, out);
    out.clear();
    renderer.render(grid, out);
    EXPECT_EQ(out, "");
    grid.at(13, 5) = Cell{'d', 14};
    grid.column = 14;
    renderer.render(grid, out);
    EXPECT_EQ(out, "d");
}

TEST(TerminalRendererTest, ColoursMapFromPcNumbersWithBlinkAndFallbacks) {
    struct Case {
        TerminalCapabilities capabilities;
        std::uint8_t colour;
        std::string sgr;
    };
    const Case cases[] = {
        {{16, true, true}, 1, "\x1b[34m"},     {{16, true, true}, 4, "\x1b[31m"},
        {{16, true, true}, 6, "\x1b[33m"},     {{16, true, true}, 9, "\x1b[94m"},
        {{16, true, true}, 140, "\x1b[91;5m"}, {{256, true, true}, 13, "\x1b[95m"},
        {{8, true, true}, 12, "\x1b[31;1m"},   {{8, false, true}, 138, "\x1b[32;1m"},
        {{-1, true, true}, 15, "\x1b[1m"},
    };
    for (const Case& c : cases) {
        TerminalRenderer renderer(c.capabilities);
        std::string out;
        renderer.render(grid_with("x", 2, 1, c.colour), out);
        EXPECT_EQ(out, "\x1b[0;40m\x1b[H\x1b[2J " + c.sgr + "x") << int(c.colour);
    }
}

TEST(TerminalRendererTest, ControlBytesInCellsGoOutAsTheirGlyphs) {
    TerminalRenderer renderer({16, true, true});
    std::string out;
    renderer.render(grid_with(std::string("\x1b\x07\x00\x7f\xc9", 5), 1, 1, 7), out);
    EXPECT_EQ(out.substr(out.rfind('m') + 1), "\xE2\x86\x90\xE2\x80\xA2 \xE2\x8C\x82\xE2\x95\x94");
}

TEST(TerminalRendererTest, ChangedCellsAfterAGapAreReachedByTheShorterWay) {
    TerminalRenderer renderer({16, true, true});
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
    EXPECT_EQ(out, "\rXbY\x1b[6CZ\r\n");
}

TEST(TerminalRendererTest, TheCursorGoesByTheShortestSequence) {
    struct Case {
        int from_column, from_row, to_column, to_row;
        std::string move;
    };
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
        TerminalRenderer renderer({16, true, true});
        ScreenGrid grid = grid_with("a", 1, 1, 7);
        grid.column = c.from_column;
        grid.row = c.from_row;
        std::string out;
        renderer.render(grid, out);
        grid.at(c.to_column, c.to_row) = Cell{'x', 7};
        grid.column = c.to_column + 1;
        grid.row = c.to_row;
        out.clear();
        renderer.render(grid, out);
        EXPECT_EQ(out, c.move + "x")
            << c.from_column << "," << c.from_row << " to " << c.to_column << "," << c.to_row;
    }
}

TEST(TerminalRendererTest, BehindTheLastColumnOnlyAnAbsoluteMoveIsTrusted) {
    TerminalRenderer renderer({16, true, true});
    ScreenGrid grid = grid_with("a", 80, 3, 7);
    grid.column = 1;
    grid.row = 4;
    std::string out;
    renderer.render(grid, out);
    EXPECT_EQ(out.substr(out.size() - 5), "a\x1b[4H");
}

TEST(TerminalRendererTest, InvalidateRepaintsEverything) {
    TerminalRenderer renderer({16, true, true});
    const ScreenGrid grid = grid_with("menu", 1, 1, 15);
    std::string first;
    renderer.render(grid, first);
    renderer.invalidate();
    std::string again;
    renderer.render(grid, again);
    EXPECT_EQ(again, first);
}

// Without back colour erase the cleared screen shows the terminal's own background, so every
// cell is painted black, whatever byte and colour it holds.
TEST(TerminalRendererTest, WithoutBackColourEraseTheFirstFramePaintsEveryCell) {
    const Cell fills[] = {{' ', 7}, {0, 0xFF}, {' ', 0x8F}, {0, 0}};
    for (const Cell& fill : fills) {
        ScreenGrid grid;
        for (ScreenRow& row : grid.rows) row.fill(fill);
        grid.at(40, 12) = Cell{'x', 14};
        TerminalRenderer renderer({16, true, false});
        for (int frame = 0; frame < 2; ++frame) {
            std::string out;
            renderer.render(grid, out);
            EXPECT_EQ(std::count(out.begin(), out.end(), ' '), SCREEN_COLUMNS * SCREEN_ROWS - 1)
                << "fill {" << int(fill.byte) << "," << int(fill.colour) << "}, frame " << frame;
            renderer.invalidate();
        }
    }
}

TEST(TerminalRendererTest, LeavingPutsTheShellBelowTheLastUsedRow) {
    TerminalRenderer renderer({16, true, true});
    std::string out;
    renderer.leave(grid_with("Konec", 1, 23, 15), 25, out);
    EXPECT_EQ(out, "\x1b[0m\x1b[24H\x1b[J");
    out.clear();
    renderer.leave(grid_with("bottom", 1, 25, 15), 25, out);
    EXPECT_EQ(out, "\x1b[0m\x1b[25H\n\x1b[J");
}

} // namespace
} // namespace morvex
