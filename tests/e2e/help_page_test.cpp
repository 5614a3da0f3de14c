// The help page on a real terminal: its rows and colours, the cursor behind the signature, and
// the key that ends it, which does nothing else.
#include "morvex_fixture.hpp"
#include "support/expected_screens.hpp"

#include <vector>

namespace morvex::e2e {
namespace {

constexpr int TEXT = 11;
constexpr int KEY = 14;

// The colours of the page's rows that hold text.
struct HelpRowColours {
    int row;
    std::vector<ColourRun> colours;
};

const HelpRowColours HELP_ROW_COLOURS[] = {
    {3, {{1, 80, 13}}},
    {4, {{1, 80, 10}}},
    {6, {{1, 80, TEXT}}},
    {7, {{1, 80, TEXT}}},
    {8, {{1, 80, TEXT}}},
    {9, {{1, 63, TEXT}, {64, 80, KEY}}},
    {10, {{1, 18, TEXT}, {19, 19, KEY}, {20, 80, TEXT}}},
    {11, {{1, 80, TEXT}}},
    {12, {{1, 1, TEXT}, {2, 6, KEY}, {7, 80, TEXT}}},
    {13, {{1, 80, TEXT}}},
    {14, {{1, 80, TEXT}}},
    {15, {{1, 80, TEXT}}},
    {16, {{1, 80, TEXT}}},
    {17, {{1, 80, TEXT}}},
    {19, {{1, 53, TEXT}, {54, 80, 9}}},
};

class HelpPageTest : public MorvexTest {
  protected:
    void SetUp() override {
        MorvexTest::SetUp();
        session.send("n");
        ASSERT_TRUE(session.wait_for(help_shown()));
    }
};

TEST_F(HelpPageTest, EveryRowReadsAsWrittenInItsColours) {
    for (const HelpRowColours& help_row : HELP_ROW_COLOURS)
        for (const ColourRun& run : help_row.colours)
            EXPECT_TRUE(in_colour(session.screen(), help_row.row, run));
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(session.row_text(row), testing::HELP_PAGE_ROWS[row - 1]) << row;
    EXPECT_EQ(session.cursor(), (CursorView{79, 19, true}));
}

// The key ends the page and nothing more: the menu comes back as it was and still takes keys.
TEST(HelpPageKeyTest, AnyOneCodeKeyReturnsToTheMenuAndIsNotActedOn) {
    for (const char* key : {"x", "\r", "\x1b", "h", "k", "N", "y"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(key)));
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send("n");
        ASSERT_TRUE(session.wait_for(help_shown()));
        session.send(key);
        ASSERT_TRUE(session.wait_for(menu_shown()));
        EXPECT_EQ(session.row_text(12), testing::menu_row(12));
        EXPECT_EQ(session.row_text(22), testing::menu_row(22));
        session.send("y");
        ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::SOUND_OFF_MENU_ROW)));
    }
}

// A two-code key ends the page on its zero; the menu then acts on its scan code.
TEST_F(HelpPageTest, UpArrowEndsThePageAndTheMenuShowsTheScoreLine) {
    session.send("\x1b[A");
    ASSERT_TRUE(session.wait_for(score_line_shown()));
    EXPECT_EQ(session.row_text(11), testing::menu_row(11));
}

TEST_F(HelpPageTest, LeftArrowEndsThePageAndTheMenuEndsTheRun) {
    session.send("\x1b[D");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_EQ(session.row_text(23), testing::menu_row(23));
}

} // namespace
} // namespace morvex::e2e
