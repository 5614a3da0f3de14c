// The score line over row 22 of the menu: its texts and colours, the echo of what is typed before
// Enter, the menu drawn afresh after it, and the sound switched back on.
#include "morvex_fixture.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

// The tests compare colours by column, so this text fixes the ranges below: the three zeros stand
// in columns 19, 38 and 48.
constexpr const char* ZERO_SCORE = "Celkem procvičeno 0 slovíček. Z toho 0 dobře a 0 špatně.";
// Counted in screen columns, not in bytes: the accented letters take two bytes each in UTF-8 but
// one column.
constexpr int SCORE_LINE_END = 56;

// Both letter cases, and Up arrow, whose scan code is the character "H", in xterm's two forms.
TEST(ScoreLineTest, ShowsTheZeroScoreInItsColoursOverTheMenu) {
    for (const char* key : {"h", "H", "\x1b[A", "\x1bOA"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(key)));
        // A fresh run for each key, so that every one is pressed at the menu with nothing
        // practised yet.
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        // 26 slots let the index be the row number, 1 to 25; slot 0 stays empty.
        std::string menu_rows[26];
        for (int row = 1; row <= 25; ++row) menu_rows[row] = session.row_text(row);

        session.send(key);
        ASSERT_TRUE(session.wait_for(score_line_shown()));
        EXPECT_EQ(session.row_text(22), padded(ZERO_SCORE));
        const Screen& screen = session.screen();
        EXPECT_TRUE(in_colour(screen, 22, {1, 18, 15}));
        EXPECT_TRUE(in_colour(screen, 22, {19, 19, 13}));
        EXPECT_TRUE(in_colour(screen, 22, {20, 37, 15}));
        // Columns 38 to 44 are "0 dobře" and 48 to 56 are "0 špatně.", so each count shares the
        // colour of its word, while the total in column 19 has a colour of its own.
        EXPECT_TRUE(in_colour(screen, 22, {38, 44, 10}));
        EXPECT_TRUE(in_colour(screen, 22, {45, 47, 15}));
        EXPECT_TRUE(in_colour(screen, 22, {48, 56, 12}));
        for (int row = 1; row <= 25; ++row) {
            if (row == 22) continue;
            EXPECT_EQ(session.row_text(row), menu_rows[row]) << row;
        }
        EXPECT_EQ(session.cursor(), (CursorView{SCORE_LINE_END + 1, 22, true}));
    }
}

class ScoreLineInputTest : public MorvexTest {
  protected:
    void SetUp() override {
        // The base class's set-up has to come first, as the key needs a session to go to.
        MorvexTest::SetUp();
        session.send("h");
        ASSERT_TRUE(session.wait_for(score_line_shown()));
    }
};

TEST_F(ScoreLineInputTest, TypedTextIsEchoedInLightRedAndEnterDrawsTheMenuAfresh) {
    session.send("Př x");
    ASSERT_TRUE(session.wait_for(text_at(SCORE_LINE_END + 1, 22, "Př x")));
    // The range runs to column 80, past the four typed characters, so the rest of the row must
    // have the colour too.
    EXPECT_TRUE(in_colour(session.screen(), 22, {SCORE_LINE_END + 1, 80, 12}));
    // Four characters from column 57 fill columns 57 to 60 and leave the cursor at 61.
    EXPECT_EQ(session.cursor(), (CursorView{SCORE_LINE_END + 5, 22, true}));

    session.send("\r");
    // Row 22 is the one the score line covered, so its menu text coming back marks the redraw.
    ASSERT_TRUE(session.wait_for(text_at(1, 22, testing::menu_row(22))));
    EXPECT_EQ(session.row_text(22), testing::menu_row(22));
    EXPECT_EQ(session.row_text(23), testing::menu_row(23));
    EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));
}

TEST(ScoreLineSoundTest, LeavingTheScoreLineSwitchesTheSoundBackOn) {
    PtySession session;
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("y");
    ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::SOUND_OFF_MENU_ROW)));
    session.send("h");
    ASSERT_TRUE(session.wait_for(score_line_shown()));
    // The score line alone must not change the sound: row 12 still says it is off until Enter is
    // pressed.
    EXPECT_EQ(session.row_text(12), testing::SOUND_OFF_MENU_ROW);
    session.send("\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::menu_row(12))));
    EXPECT_EQ(session.row_text(22), testing::menu_row(22));
}

} // namespace
} // namespace morvex::e2e
