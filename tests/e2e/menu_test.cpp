// The first menu on a real terminal: the banner, the thirteen rows with their hotkeys, the cursor,
// and the sound switch in both letter cases.
#include "morvex_fixture.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

constexpr int WHITE = 15;
constexpr int YELLOW = 14;

::testing::AssertionResult hotkey_row(const Screen& screen, int row, int hotkey_column) {
    if (auto before = in_colour(screen, row, {1, hotkey_column - 1, WHITE}); !before) return before;
    if (auto hotkey = in_colour(screen, row, {hotkey_column, hotkey_column, YELLOW}); !hotkey)
        return hotkey;
    return in_colour(screen, row, {hotkey_column + 1, 80, WHITE});
}

using FirstMenuTest = MorvexTest;

TEST_F(FirstMenuTest, EveryRowReadsAsWrittenWithItsHotkeyInYellow) {
    for (const testing::MenuRow& menu_row : testing::MENU_ROWS) {
        EXPECT_EQ(session.row_text(menu_row.row), menu_row.text) << menu_row.row;
        EXPECT_NE(session.cell(menu_row.hotkey_column, menu_row.row).text, " ") << menu_row.row;
        EXPECT_TRUE(hotkey_row(session.screen(), menu_row.row, menu_row.hotkey_column));
    }
    EXPECT_EQ(session.row_text(24), padded(""));
    EXPECT_EQ(session.row_text(25), padded(""));
    EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));
}

TEST_F(FirstMenuTest, TheBannerHoldsTheLogoTheVersionTheCaptionAndTheZigzag) {
    const Screen& screen = session.screen();
    // The logo's letter shapes are free; its rows, columns, characters and colour are not.
    EXPECT_EQ(screen.text(1, 1, 19), std::string(19, ' '));
    EXPECT_EQ(screen.text(49, 1, 28), std::string(28, ' '));
    EXPECT_NE(screen.text(20, 1, 29).find('_'), std::string::npos);
    EXPECT_EQ(screen.text(20, 1, 29).find_first_not_of("_ "), std::string::npos)
        << screen.row_text(1);
    EXPECT_TRUE(in_colour(screen, 1, {1, 49, 9}));
    EXPECT_EQ(screen.text(77, 1, 4), "2.0 ");
    EXPECT_TRUE(in_colour(screen, 1, {77, 79, 7}));
    for (int row = 2; row <= 6; ++row) {
        EXPECT_EQ(screen.text(1, row, 18), std::string(18, ' ')) << row;
        EXPECT_EQ(screen.text(61, row, 20), std::string(20, ' ')) << row;
        const std::string strokes = screen.text(19, row, 42);
        EXPECT_EQ(strokes.find_first_not_of("_|/\\ "), std::string::npos) << row << ": " << strokes;
        EXPECT_NE(strokes.find_first_not_of(' '), std::string::npos) << row;
        EXPECT_TRUE(in_colour(screen, row, {1, 80, 9}));
    }
    EXPECT_EQ(screen.row_text(7), padded(""));
    EXPECT_EQ(screen.row_text(8), testing::BANNER_CAPTION_ROW);
    EXPECT_TRUE(in_colour(screen, 8, {1, 80, 10}));
    EXPECT_EQ(screen.row_text(9), testing::BANNER_ZIGZAG_ROW);
    EXPECT_TRUE(in_colour(screen, 9, {1, 80, 10}));
    EXPECT_EQ(screen.row_text(10), padded(""));
}

// Each case starts a fresh run, types its keys and expects row 12 right after them and again
// after a trip through the help page, which returns to the menu without touching the switch.
TEST(SoundSwitchTest, YSwitchesOffAndZOnInBothCasesAndNeitherToggles) {
    const struct {
        const char* keys;
        std::string row_12;
        int hotkey_column;
    } cases[] = {
        {"y", testing::SOUND_OFF_MENU_ROW, 1},   {"Y", testing::SOUND_OFF_MENU_ROW, 1},
        {"yz", testing::menu_row(12), 2},        {"YZ", testing::menu_row(12), 2},
        {"yy", testing::SOUND_OFF_MENU_ROW, 1},  {"z", testing::menu_row(12), 2},
        {"yzY", testing::SOUND_OFF_MENU_ROW, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send(c.keys);
        ASSERT_TRUE(session.wait_for(text_at(1, 12, c.row_12)));
        session.send("n");
        ASSERT_TRUE(session.wait_for(help_shown()));
        session.send(" ");
        ASSERT_TRUE(session.wait_for(menu_shown()));
        EXPECT_EQ(session.row_text(12), c.row_12);
        EXPECT_TRUE(hotkey_row(session.screen(), 12, c.hotkey_column));
    }
}

} // namespace
} // namespace morvex::e2e
