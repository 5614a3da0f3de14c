// The menu's rows and hotkeys, its keys in both cases, the score line and the end of the run.
#include "app/main_menu.hpp"
#include "app/shared/run_state.hpp"
#include "support/console_fixture.hpp"

namespace morvex::testing {
namespace {

class MainMenuTest : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        run = RunState{};
    }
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
    std::string row_text(int row) {
        const std::string text = screen_row(row);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(MainMenuTest, TheMenuRowsReadAsDrawnWithTheirHotkeysInYellow) {
    struct Row {
        int row;
        std::string text;
        int hotkey_column;
    };
    const Row rows[] = {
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
    EXPECT_EQ(run_menu(), -1);
    for (const Row& r : rows) {
        EXPECT_EQ(row_text(r.row), r.text) << r.row;
        for (int column = 1; column <= 60; ++column) {
            if (screen_text(column, r.row, 1) == " ") continue;
            EXPECT_EQ(colour_at(column, r.row), column == r.hotkey_column ? 14 : 15)
                << "row " << r.row << " column " << column;
        }
    }
    EXPECT_EQ(row_text(24), "");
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
        {"y", 0, "Zapnout zvuk ?", 1},  {"Y", 0, "Zapnout zvuk ?", 1},
        {"yz", 1, "Vypnout zvuk ?", 2}, {"YZ", 1, "Vypnout zvuk ?", 2},
        {"z", 1, "Vypnout zvuk ?", 2},  {"yy", 0, "Zapnout zvuk ?", 1},
    };
    for (const Case& c : cases) {
        attach_console(keys, tones);
        run = RunState{};
        keys.type(c.keys);
        EXPECT_EQ(run_menu(), -1);
        EXPECT_EQ(run.sound_on, c.sound_on) << c.keys;
        EXPECT_EQ(row_text(12), c.row) << c.keys;
        EXPECT_EQ(colour_at(c.hotkey_column, 12), 14) << c.keys;
        EXPECT_EQ(colour_at(c.hotkey_column == 1 ? 2 : 1, 12), 15) << c.keys;
    }
}

TEST_F(MainMenuTest, ScoreLineShowsTheCountsOverRowTwentyTwoWithTheMenuAbove) {
    run.drill_score = {65535, 3};
    keys.type("h").type("ab");
    EXPECT_EQ(run_menu(), -1);
    const std::string expected = "Celkem procvičeno 2 slovíček. Z toho 65535 dobře a 3 špatně.ab";
    EXPECT_EQ(row_text(22), expected);
    EXPECT_EQ(row_text(21), "                      Různé");
    EXPECT_EQ(row_text(23), "Konec");
    struct Span {
        int from, to;
        std::uint8_t colour;
    };
    const Span spans[] = {{1, 18, 15},  {19, 19, 13}, {20, 37, 15}, {38, 48, 10},
                          {49, 51, 15}, {52, 61, 12}, {62, 63, 12}};
    for (const Span& span : spans)
        for (int column = span.from; column <= span.to; ++column)
            if (screen_text(column, 22, 1) != " ") {
                EXPECT_EQ(colour_at(column, 22), span.colour) << column;
            }
}

TEST_F(MainMenuTest, ScoreLineIsAFreshEntryThatSwitchesTheSoundBackOn) {
    keys.type("y").type("H").type("\n");
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(run.sound_on, 1);
    EXPECT_EQ(row_text(12), "Vypnout zvuk ?");
    EXPECT_EQ(row_text(22), "Vyhodnocení vaší úspešnosti při zkoušení");
}

TEST_F(MainMenuTest, EndKeyEndsWithStatusZeroAndLeavesTheMenu) {
    for (char key : {'k', 'K'}) {
        attach_console(keys, tones);
        keys.press(static_cast<std::uint8_t>(key));
        EXPECT_EQ(run_menu(), 0);
        EXPECT_EQ(row_text(23), "Konec");
        EXPECT_EQ(console_grid().row, 24);
    }
}

TEST_F(MainMenuTest, KeysThatSelectNothingOnlyRedrawTheMenu) {
    keys.type("y");
    for (char key : {'1', '\r', '\x1b', 'q', 'X', ' '}) keys.press(static_cast<std::uint8_t>(key));
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(run.sound_on, 0);
    EXPECT_EQ(row_text(12), "Zapnout zvuk ?");
    EXPECT_EQ(row_text(24), "");
}

TEST_F(MainMenuTest, TwoCodeKeysActByTheirScanCode) {
    keys.press_scan(72).type("\n"); // Up: the score line
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(run.menu_key, 'H');
    attach_console(keys, tones);
    keys.press_scan(75); // Left: the end of the run
    EXPECT_EQ(run_menu(), 0);
}

TEST_F(MainMenuTest, HelpPageReturnsToTheMenuWithTheSoundUnchanged) {
    keys.type("y").type("n").press(27);
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(row_text(11), "Nápověda");
    EXPECT_EQ(row_text(12), "Zapnout zvuk ?");
}

} // namespace
} // namespace morvex::testing
