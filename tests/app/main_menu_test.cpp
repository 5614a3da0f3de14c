// The menu's rows and hotkeys, its keys in both cases, the score line and the end of the run.
#include "app/main_menu.hpp"
#include "run/run_state.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

// Plays scripted keys into MainMenu and reads the outcome back from the console grid and the run
// state. A test queues its keys first, then run_menu drives the menu until it ends the run or asks
// for a key that is not queued, and only then do the assertions look at rows, colours and cursor.
// The exception for exhausted keys is therefore the normal way out of most tests here. Tests that
// play several key strings attach the console again before each one.
class MainMenuTest : public HeadlessTest {
  protected:
    // Runs the menu on the scripted keys; returns the exit status, or -1 when the keys ran out
    // with the menu waiting.
    int run_menu() {
        try {
            MainMenu();
        } catch (const RunEnd& ended) {
            return ended.status;
        } catch (const KeysExhausted&) {
            return -1;
        }
    }
    // Cuts the padding after the last character. On a row of blanks the search gives npos, and
    // npos + 1 wraps to 0, so the result is empty.
    std::string row_text(int row) {
        const std::string text = row_of(row);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(MainMenuTest, TheMenuRowsReadAsDrawnWithTheirHotkeysInYellow) {
    EXPECT_EQ(run_menu(), -1);
    for (const MenuRow& r : MENU_ROWS) {
        EXPECT_EQ(row_of(r.row), r.text) << r.row;
        for (int column = 1; column <= 60; ++column) {
            // A blank shows no text colour, so only visible characters are checked.
            if (text_of(column, r.row, 1) == " ") continue;
            EXPECT_EQ(colour_at(column, r.row), column == r.hotkey_column ? 14 : 15)
                << "row " << r.row << " column " << column;
        }
    }
    EXPECT_EQ(row_of(24), BLANK_ROW);
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(console_grid().row, 24);
    EXPECT_EQ(run.sound_on, 1);
}

TEST_F(MainMenuTest, SoundKeysSwitchRowTwelveInBothCases) {
    struct Case {
        std::string keys;
        std::uint8_t sound_on;
        std::string row;
        int hotkey_column;
    };
    const Case cases[] = {
        {"y", 0, SOUND_OFF_MENU_ROW, 1}, {"Y", 0, SOUND_OFF_MENU_ROW, 1},
        {"yz", 1, menu_row(12), 2},      {"YZ", 1, menu_row(12), 2},
        {"z", 1, menu_row(12), 2},       {"yy", 0, SOUND_OFF_MENU_ROW, 1},
    };
    for (const Case& c : cases) {
        // Each case starts on a fresh console and run state, so it cannot pass on a row left by
        // the case before.
        attach_console(keys, tones);
        reset_run();
        keys.type(c.keys);
        EXPECT_EQ(run_menu(), -1);
        EXPECT_EQ(run.sound_on, c.sound_on) << c.keys;
        EXPECT_EQ(row_of(12), c.row) << c.keys;
        EXPECT_EQ(colour_at(c.hotkey_column, 12), 14) << c.keys;
        // Columns 1 and 2 swap roles between the two texts, so the one that is not the hotkey must
        // have gone back to 15.
        EXPECT_EQ(colour_at(c.hotkey_column == 1 ? 2 : 1, 12), 15) << c.keys;
    }
}

TEST_F(MainMenuTest, ScoreLineShowsTheCountsOverRowTwentyTwoWithTheMenuAbove) {
    // The total wraps at 16 bits: 65535 + 3 = 65538, less 65536 gives the 2 in the expected text.
    run.drill_score = {65535, 3};
    // Without an Enter after "ab" the keys run out on the score line, which leaves it on the
    // screen to be read.
    keys.type("h").type("ab");
    EXPECT_EQ(run_menu(), -1);
    const std::string expected = "Celkem procvičeno 2 slovíček. Z toho 65535 dobře a 3 špatně.ab";
    EXPECT_EQ(row_text(22), expected);
    EXPECT_EQ(row_of(21), menu_row(21));
    EXPECT_EQ(row_of(23), menu_row(23));
    struct Span {
        int from, to;
        std::uint8_t colour;
    };
    const Span spans[] = {{1, 18, 15},  {19, 19, 13}, {20, 37, 15}, {38, 48, 10},
                          {49, 51, 15}, {52, 61, 12}, {62, 63, 12}};
    for (const Span& span : spans)
        for (int column = span.from; column <= span.to; ++column)
            if (text_of(column, 22, 1) != " ") {
                EXPECT_EQ(colour_at(column, 22), span.colour) << column;
            }
}

TEST_F(MainMenuTest, ScoreLineIsAFreshEntryThatSwitchesTheSoundBackOn) {
    keys.type("y").type("H").type("\n");
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(run.sound_on, 1);
    EXPECT_EQ(row_of(12), menu_row(12));
    EXPECT_EQ(row_of(22), menu_row(22));
}

TEST_F(MainMenuTest, EndKeyEndsWithStatusZeroAndLeavesTheMenu) {
    for (char key : {'k', 'K'}) {
        attach_console(keys, tones);
        keys.press(static_cast<std::uint8_t>(key));
        EXPECT_EQ(run_menu(), 0);
        EXPECT_EQ(row_of(23), menu_row(23));
        EXPECT_EQ(console_grid().row, 24);
    }
}

TEST_F(MainMenuTest, KeysThatSelectNothingOnlyRedrawTheMenu) {
    keys.type("y");
    // The sound is switched off first because a fresh entry to the menu would switch it on again;
    // it must still be off after these keys.
    for (char key : {'1', '\r', '\x1b', 'q', 'X', ' '}) keys.press(static_cast<std::uint8_t>(key));
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(run.sound_on, 0);
    EXPECT_EQ(row_of(12), SOUND_OFF_MENU_ROW);
    EXPECT_EQ(row_of(24), BLANK_ROW);
}

TEST_F(MainMenuTest, TwoCodeKeysActByTheirScanCode) {
    // The scan code doubles as a letter: 72 is 'H' in ASCII, and 75 below is 'K', the end key.
    keys.press_scan(72).type("\n"); // Up: the score line
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(run.menu_key, 'H');
    attach_console(keys, tones);
    keys.press_scan(75); // Left: the end of the run
    EXPECT_EQ(run_menu(), 0);
}

TEST_F(MainMenuTest, HelpPageReturnsToTheMenuWithTheSoundUnchanged) {
    // Key 27 leaves the help page. Unlike the score line, this way back keeps the sound off.
    keys.type("y").type("n").press(27);
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(row_of(11), menu_row(11));
    EXPECT_EQ(row_of(12), SOUND_OFF_MENU_ROW);
}

} // namespace
} // namespace morvex::testing
