// The first menu on a real terminal: the banner, the thirteen rows with their hotkeys, the cursor,
// and the sound switch in both letter cases.
#include "morvex_fixture.hpp"

namespace morvex::e2e {
namespace {

constexpr int WHITE = 15;
constexpr int YELLOW = 14;

struct MenuRow {
    int row;
    const char* text;
    int hotkey_column;
};

constexpr MenuRow MENU_ROWS[] = {
    {11, "Nápověda", 1},
    {12, "Vypnout zvuk ?", 2},
    {13, "Změny slovníku : Vytvoření slovníku", 18},
    {14, "                 Výpis slovníku", 22},
    {15, "                 Opravy slovníku", 18},
    {16, "                 Přidaní slovesa", 18},
    {17, "Zkouseni (zobrazit) : Base form - základní tvar", 23},
    {18, "                      Ceský tvar", 23},
    {19, "                      Past simple - minulý čas", 29},
    {20, "                      Past participle - předpřítomný čas", 31},
    {21, "                      Různé", 23},
    {22, "Vyhodnocení vaší úspešnosti při zkoušení", 3},
    {23, "Konec", 1},
};

::testing::AssertionResult hotkey_row(const Screen& screen, int row, int hotkey_column) {
    if (auto before = in_colour(screen, row, {1, hotkey_column - 1, WHITE}); !before) return before;
    if (auto hotkey = in_colour(screen, row, {hotkey_column, hotkey_column, YELLOW}); !hotkey)
        return hotkey;
    return in_colour(screen, row, {hotkey_column + 1, 80, WHITE});
}

using FirstMenuTest = MorvexTest;

TEST_F(FirstMenuTest, EveryRowReadsAsWrittenWithItsHotkeyInYellow) {
    for (const MenuRow& menu_row : MENU_ROWS) {
        EXPECT_EQ(session.row_text(menu_row.row), padded(menu_row.text)) << menu_row.row;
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
    EXPECT_EQ(screen.row_text(8), padded("                        M O R V E X"));
    EXPECT_TRUE(in_colour(screen, 8, {1, 80, 10}));
    EXPECT_EQ(screen.row_text(9),
              padded("                      /\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/"));
    EXPECT_TRUE(in_colour(screen, 9, {1, 80, 10}));
    EXPECT_EQ(screen.row_text(10), padded(""));
}

// Each case starts a fresh run, types its keys and expects row 12 right after them and again
// after a trip through the help page, which returns to the menu without touching the switch.
TEST(SoundSwitchTest, YSwitchesOffAndZOnInBothCasesAndNeitherToggles) {
    const struct {
        const char* keys;
        const char* row_12;
        int hotkey_column;
    } cases[] = {
        {"y", "Zapnout zvuk ?", 1},   {"Y", "Zapnout zvuk ?", 1},  {"yz", "Vypnout zvuk ?", 2},
        {"YZ", "Vypnout zvuk ?", 2},  {"yy", "Zapnout zvuk ?", 1}, {"z", "Vypnout zvuk ?", 2},
        {"yzY", "Zapnout zvuk ?", 1},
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
        EXPECT_EQ(session.row_text(12), padded(c.row_12));
        EXPECT_TRUE(hotkey_row(session.screen(), 12, c.hotkey_column));
    }
}

} // namespace
} // namespace morvex::e2e
