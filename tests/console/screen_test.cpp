// The screen operations on the grid: width rule, control characters, wrapping and scrolling.
#include "console/cp852.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using ScreenTest = HeadlessTest;

// Writes through the screen functions and reads back the 80 by 25 grid, the cursor and the count
// of bells. Program text obeys control characters, while stored text shows them as glyphs, and
// both share the same width, wrapping and scrolling rules. Positions count from 1, and the cursor
// always stands on the cell that the next character will fill.
TEST_F(ScreenTest, WidthRightJustifiesShortTextsAndNeverCutsLongOnes) {
    struct Case {
        std::string_view text;
        int width;
        std::string expected;
    };
    const Case cases[] = {{"ab", 5, "   ab"},
                          {"abcdef", 5, "abcdef"},
                          {"abc", 0, "abc"},
                          {"abc", 3, "abc"},
                          {"", 2, "  "}};
    for (const Case& c : cases) {
        // This also takes the cursor home, so each case is written from column 1.
        clear_screen();
        write_text(c.text, c.width);
        EXPECT_EQ(text_of(1, 1, static_cast<int>(c.expected.size())), c.expected) << c.text;
        EXPECT_EQ(console_grid().column, static_cast<int>(c.expected.size()) + 1) << c.text;
    }
}

TEST_F(ScreenTest, NumbersFollowTheWidthRule) {
    write_number(7, 2);
    write_number(12345, 3);
    write_number(-1);
    // The 7 is padded to " 7", 12345 overruns its width of 3 uncut, and -1 has no width. Together
    // they fill nine columns, and the tenth is still blank.
    EXPECT_EQ(text_of(1, 1, 10), " 712345-1 ");
}

TEST_F(ScreenTest, ControlCharactersMoveTheCursorAndTheBellRings) {
    move_cursor(5, 3);
    write_char(8);
    EXPECT_EQ(console_grid().column, 4);
    move_cursor(1, 3);
    write_char(8);
    EXPECT_EQ(console_grid().column, 1);
    move_cursor(7, 3);
    // A line feed changes only the row and a carriage return only the column, so a new line needs
    // both.
    write_char(10);
    EXPECT_EQ(console_grid().row, 4);
    EXPECT_EQ(console_grid().column, 7);
    write_char(13);
    EXPECT_EQ(console_grid().column, 1);
    write_char(7);
    EXPECT_EQ(keys.bells, 1);
    // None of the control characters left a glyph on the row.
    EXPECT_EQ(row_of(3), std::string(80, ' '));
}

// A dictionary's bytes are text whatever they hold: the bell, cursor moves and escapes show as
// the PC's glyphs, each in one cell, and the width rule still holds.
TEST_F(ScreenTest, StoredTextShowsControlCodesAsGlyphsInTheirCells) {
    set_colour(11);
    move_cursor(3, 24);
    // The explicit length keeps the final zero byte, where a plain literal would end. Six
    // characters in a width of 8 put two blanks in columns 3 and 4 and the glyphs from column 5;
    // the zero byte shows as a blank in column 10.
    write_stored_text(std::string_view("\x07\x08\n\r\x1b\0", 6), 8);
    EXPECT_EQ(text_of(1, 24, 12), "    •◘◙♪←   ");
    EXPECT_EQ(colour_at(7, 24), 11);
    EXPECT_EQ(console_grid().column, 11);
    EXPECT_EQ(console_grid().row, 24);
    EXPECT_EQ(keys.bells, 0);
    EXPECT_EQ(row_of(25), std::string(80, ' '));

    // The first two bells fill columns 79 and 80 of the last row. The screen then scrolls, so they
    // are found on row 24 and the third on row 25.
    move_cursor(79, 25);
    write_stored_text("\x07\x07\x07");
    EXPECT_EQ(text_of(79, 24, 2), "••") << "wrapping scrolls the screen as write_text does";
    EXPECT_EQ(text_of(1, 25, 1), "•");
    EXPECT_EQ(keys.bells, 0);
}

TEST_F(ScreenTest, WritingPastColumn80WrapsAndTheLastRowScrolls) {
    set_colour(12);
    move_cursor(79, 24);
    write_text("abc");
    EXPECT_EQ(text_of(79, 24, 2), "ab");
    EXPECT_EQ(text_of(1, 25, 1), "c");
    EXPECT_EQ(colour_at(1, 25), 12);
    // Filling the last cell scrolls at once, without waiting for another character: 'z' ends up on
    // row 24, together with the "c" written on row 25 before.
    move_cursor(80, 25);
    write_char('z');
    EXPECT_EQ(console_grid().row, 25);
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(text_of(80, 24, 1), "z");
    EXPECT_EQ(text_of(1, 24, 1), "c");
    EXPECT_EQ(row_of(25), std::string(80, ' '));
}

TEST_F(ScreenTest, EndLineOnTheLastRowMovesTheWholeScreenUp) {
    write_text("top");
    move_cursor(1, 2);
    write_text("second");
    move_cursor(10, 25);
    write_text("bottom");
    end_line();
    EXPECT_EQ(text_of(1, 1, 6), "second");
    EXPECT_EQ(text_of(10, 24, 6), "bottom");
    EXPECT_EQ(row_of(25), std::string(80, ' '));
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(console_grid().row, 25);
}

TEST_F(ScreenTest, ClearScreenBlanksAndHomesAndMoveIgnoresCellsOffTheScreen) {
    write_text("xyz");
    clear_screen();
    EXPECT_EQ(row_of(1), std::string(80, ' '));
    EXPECT_EQ(console_grid().column, 1);
    // Each call has one coordinate out of range, and the valid one is not applied either: the last
    // would otherwise move the cursor to row 5.
    move_cursor(81, 1);
    move_cursor(1, 26);
    move_cursor(0, 5);
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(console_grid().row, 1);
}

TEST_F(ScreenTest, ProgramTextsAreCp852Bytes) {
    // The expected text is split after \xD8 because the 'd' that follows is a hexadecimal digit
    // and would be read as part of the escape.
    EXPECT_EQ("Nápověda ╔═"_cp852, "N\xA0pov\xD8"
                                   "da \xC9\xCD");
    write_text("čŠ╬"_cp852);
    EXPECT_EQ(text_of(1, 1, 3), "čŠ╬");
}

TEST_F(ScreenTest, StopRunReportsAtTheCursorAndEndsWithTheErrorNumber) {
    move_cursor(5, 10);
    // stop_run reports and then throws, so the line after the call is reached only if it returned.
    try {
        stop_run(2, "open_existing");
        FAIL() << "stop_run returned";
    } catch (const RunEnd& ended) {
        EXPECT_EQ(ended.status, 2);
    }
    // The error number is padded to three digits, and the report ends its line, which puts the
    // cursor at the start of row 11.
    EXPECT_EQ(text_of(5, 10, 37), "Runtime error 002 at open_existing.  ");
    EXPECT_EQ(console_grid().row, 11);
    EXPECT_EQ(console_grid().column, 1);
}

} // namespace
} // namespace morvex::testing
