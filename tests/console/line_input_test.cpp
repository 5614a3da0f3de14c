// The line editor, the number reader and two-code keys, driven by scripted keys.
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using LineInputTest = HeadlessTest;

// Feeds scripted keys to read_line, read_number, read_key and wait_line, and checks both what they
// return and what they leave on the screen and in the key queue. Reads in one test share that
// queue, so a following read shows whether the one before it took its whole line. The last test
// replaces the keyboard with one that reports keys as not yet waiting, to count how often the
// screen is drawn.
TEST_F(LineInputTest, EditingKeysShapeTheStoredLine) {
    struct Case {
        const char* name;
        std::string previous; // typed (and ended with Enter) before the line under test
        std::vector<std::uint8_t> keys;
        std::size_t maximum;
        std::string stored;
    };
    // Recall goes by place in the line: with "word" typed before, 'x' fills the first place and
    // Ctrl+D then fetches the second character, 'o', giving "xo". Ctrl+F after 'w' likewise adds
    // "ord".
    const Case cases[] = {
        {"plain", "", {'a', 'b', 'c'}, 255, "abc"},
        {"maximum keeps the first characters", "", {'a', 'b', 'c', 'd'}, 2, "ab"},
        {"Backspace removes the last", "", {'a', 'b', 8, 'c'}, 255, "ac"},
        {"Ctrl+S acts as Backspace", "", {'a', 'b', 19}, 255, "a"},
        {"Backspace on an empty line", "", {8, 8, 'x'}, 255, "x"},
        {"Esc removes the whole line", "", {'a', 'b', 27, 'c'}, 255, "c"},
        {"Ctrl+A acts as Esc", "", {'a', 'b', 1}, 255, ""},
        {"Ctrl+D recalls one character", "word", {4, 4}, 255, "wo"},
        {"Ctrl+D recalls at the same place", "word", {'x', 4}, 255, "xo"},
        {"Ctrl+F recalls the rest", "word", {'w', 6}, 255, "word"},
        {"recall past the end does nothing", "ab", {6, 4, 6}, 255, "ab"},
        {"other controls are ignored", "", {'a', 2, 9, 31, 'b'}, 255, "ab"},
    };
    for (const Case& c : cases) {
        attach_console(keys, tones);
        std::string ignored;
        if (!c.previous.empty()) {
            keys.type(c.previous + "\n");
            read_line(ignored, 255);
        }
        for (std::uint8_t key : c.keys) keys.press(key);
        keys.press(13);
        std::string stored;
        read_line(stored, c.maximum);
        EXPECT_EQ(stored, c.stored) << c.name;
    }
}

TEST_F(LineInputTest, EchoIsInTheCurrentColourAndEnterGoesToTheNextRow) {
    move_cursor(10, 4);
    set_colour(14);
    keys.type("Xyz\n");
    std::string line;
    read_line(line, 255);
    EXPECT_EQ(text_of(10, 4, 3), "Xyz");
    EXPECT_EQ(colour_at(11, 4), 14);
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(console_grid().row, 5);
}

TEST_F(LineInputTest, ErasingClearsTheEchoEvenAcrossAWrappedRow) {
    // The 'a' and 'b' fill columns 79 and 80, and 'c' and 'd' wrap to row 4. Three Backspaces
    // therefore have to step back over the row's edge to clear the 'b'.
    move_cursor(79, 3);
    keys.type("abcd").press(8).press(8).press(8);
    keys.press(13);
    std::string line;
    read_line(line, 255);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(text_of(79, 3, 2), "a ");
    EXPECT_EQ(text_of(1, 4, 2), "  ");
}

TEST_F(LineInputTest, ALineHoldsAtMost126CharactersAndALongerReadKeepsNothingOver) {
    keys.type(std::string(130, 'q') + "\n");
    std::string line;
    read_line(line, 255);
    EXPECT_EQ(line, std::string(126, 'q'));
    // Only 12 of the 20 characters are kept. The other eight are dropped with their line, or the
    // next read would return them instead of "next".
    keys.type(std::string(20, 'r') + "\nnext\n");
    read_line(line, 12);
    EXPECT_EQ(line, std::string(12, 'r'));
    read_line(line, 12);
    EXPECT_EQ(line, "next");
}

TEST_F(LineInputTest, KeysWithoutACharacterAreIgnoredWhileALineIsTyped) {
    // The scan code 72 is also the letter 'H', so taking it as a character would give "aHb".
    keys.type("a").press_scan(72).type("b\n");
    std::string line;
    read_line(line, 255);
    EXPECT_EQ(line, "ab");
}

TEST_F(LineInputTest, TwoCodeKeysGiveZeroThenTheScanCodeUnlessALineIsReadBetween) {
    keys.press_scan(75).press_scan(72).type("x\n").press('k');
    EXPECT_EQ(read_key(), 0);
    EXPECT_EQ(read_key(), 75);
    // This takes only the first half of the second key, so its 72 is still pending when the line
    // is read.
    EXPECT_EQ(read_key(), 0);
    std::string line;
    read_line(line, 255); // drops the pending 72
    EXPECT_EQ(line, "x");
    EXPECT_EQ(read_key(), 'k');
}

TEST_F(LineInputTest, NumbersInEveryWrittenForm) {
    struct Case {
        std::string typed;
        std::uint16_t value;
    };
    // Values are 16-bit and wrap: 70000 - 65536 = 4464, -1 becomes 65535, and -$10 is -16, which
    // becomes 65520. A dollar sign starts a hexadecimal number in either letter case, and blank
    // lines before the number are skipped.
    const Case cases[] = {
        {"12\n", 12},
        {"  7  \n", 7},
        {"+5\n", 5},
        {"-1\n", 65535},
        {"$1F\n", 31},
        {"$ff\n", 255},
        {"65536\n", 0},
        {"70000\n", 4464},
        {"12 ab\n", 12},
        {"\n\n   \n42\n", 42},
        {"99999999999999999999\n", 65535},
        {"-$10\n", 65520},
    };
    for (const Case& c : cases) {
        attach_console(keys, tones);
        keys.type(c.typed + "after\n");
        EXPECT_EQ(read_number(), c.value) << c.typed;
        std::string rest;
        read_line(rest, 255);
        EXPECT_EQ(rest, "after") << "the rest of the number's line is dropped: " << c.typed;
    }
}

// Two empty lines take the cursor from row 6 to column 1 of row 8, where the 5 is echoed. Its own
// Enter then moves on to row 9.
TEST_F(LineInputTest, EnterAloneAtANumberKeepsWaitingOnTheNextRow) {
    move_cursor(30, 6);
    keys.type("\n\n5\n");
    EXPECT_EQ(read_number(), 5);
    EXPECT_EQ(text_of(1, 8, 1), "5");
    EXPECT_EQ(console_grid().row, 9);
}

TEST_F(LineInputTest, TextThatIsNoNumberStopsTheRunWithError106) {
    // A number must end at a blank or at the end of the line: "12 ab" is read as 12, but "12ab"
    // stops the run. A sign or dollar alone has no digits, and 'g' is no hexadecimal digit.
    for (std::string typed : {"  12ab\n", "abc\n", "$\n", "-\n", "$12g\n", "1.5\n"}) {
        attach_console(keys, tones);
        keys.type(typed);
        try {
            read_number();
            // This records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "read_number accepted " << typed;
        } catch (const RunEnd& ended) {
            EXPECT_EQ(ended.status, 106) << typed;
        }
        // The typed text is echoed on row 1 and its Enter moves down, so the report stands on row
        // 2.
        EXPECT_EQ(text_of(1, 2, 35), "Runtime error 106 at read_number.  ") << typed;
    }
}

TEST_F(LineInputTest, WaitLineDropsWhatWasTyped) {
    keys.type("anything\nnext\n");
    wait_line();
    std::string line;
    read_line(line, 255);
    EXPECT_EQ(line, "next");
}

// The last keys of the script come one at a time, each once the program waits for it; the keys
// before them are there at once, as when typed ahead or pasted.
class ArrivingKeys : public HeadlessBackend {
  public:
    explicit ArrivingKeys(std::size_t one_at_a_time) : one_at_a_time_(one_at_a_time) {}
    // Changes only the answer about waiting. The keys themselves are still in the queue, so a read
    // gets them in either case.
    bool key_waiting() const override { return keys_left() > one_at_a_time_; }

  private:
    std::size_t one_at_a_time_;
};

TEST(LineInputDrawingTest, TheScreenIsDrawnOnlyWhenAKeyIsWaitedFor) {
    const struct {
        std::size_t one_at_a_time;
        int frames;
    } cases[] = {{4, 4}, {2, 2}, {0, 0}};
    // "abc" and Enter make four keys. With 2 coming one at a time, the counts of 4 and 3 left are
    // above 2 and draw nothing, while 2 and 1 draw a frame each, giving two frames.
    for (const auto& c : cases) {
        ArrivingKeys keys(c.one_at_a_time);
        RecordingTone tones;
        attach_console(keys, tones);
        keys.type("abc\n");
        std::string line;
        read_line(line, 255);
        EXPECT_EQ(line, "abc");
        EXPECT_EQ(keys.presents, c.frames) << c.one_at_a_time << " keys one at a time";
    }
}

} // namespace
} // namespace morvex::testing
