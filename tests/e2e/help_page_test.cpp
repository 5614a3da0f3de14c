// The help page on a real terminal: its rows and colours, the cursor behind the signature, and
// the key that ends it, which does nothing else.
#include "morvex_fixture.hpp"

#include <vector>

namespace morvex::e2e {
namespace {

constexpr int TEXT = 11;
constexpr int KEY = 14;

struct HelpRow {
    int row;
    const char* text;
    std::vector<ColourRun> colours;
};

const HelpRow HELP_ROWS[] = {
    {3, "                                  Nápověda", {{1, 80, 13}}},
    {4, "                                /\\/\\/\\/\\/\\/\\/ ", {{1, 80, 10}}},
    {6, "Tento program slouží k procvičování anglických nepravidelných sloves.", {{1, 80, TEXT}}},
    {7, "Po spuštění se objeví hlavní menu, ze kterého si vybereš, jestli chceš", {{1, 80, TEXT}}},
    {8, "zkoušet nebo upravit slovesnou zásobu. Při prvním spušteni programu se", {{1, 80, TEXT}}},
    {9,
     "automaticky zapne zvuk (PC-speaker), vypína se stiskem klávesy y",
     {{1, 63, TEXT}, {64, 80, KEY}}},
    {10,
     "a zapíná klávesou z. Pokud si budeš vytvářet novou slovesnou zásobu,",
     {{1, 18, TEXT}, {19, 19, KEY}, {20, 80, TEXT}}},
    {11,
     "můžeš přepsat tu starou nebo vytvořit úplně novou. Stačí zadat název slovníku",
     {{1, 80, TEXT}}},
    {12,
     "(název.slv). Program si sám přidělí koncovku slv.",
     {{1, 1, TEXT}, {2, 6, KEY}, {7, 80, TEXT}}},
    {13,
     "Všude, kromě vlastního zkoušení slovíček (záleži na slovní zásobě), fungují",
     {{1, 80, TEXT}}},
    {14,
     "malá i velká písmena, a také české znaky (ě,š,č,ř,ž,ý,á,í,é), ale musíš mít",
     {{1, 80, TEXT}}},
    {15,
     "nastavenou českou klávesnici ( Ctrl+Alt+F2 ). Anglická ( Ctrl+Alt+F1 ).",
     {{1, 80, TEXT}}},
    {16,
     "To je ode mne asi vše, doufám že se vám program bude líbit, a že jsem se s",
     {{1, 80, TEXT}}},
    {17, "ním nedělal zbytečně.", {{1, 80, TEXT}}},
    {19,
     "Mnoho úspěchů při učení nepravidelných sloves přeje :                     TuLo",
     {{1, 53, TEXT}, {54, 80, 9}}},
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
    std::string expected[26];
    for (int row = 1; row <= 25; ++row) expected[row] = padded("");
    for (const HelpRow& help_row : HELP_ROWS) {
        expected[help_row.row] = padded(help_row.text);
        for (const ColourRun& run : help_row.colours)
            EXPECT_TRUE(in_colour(session.screen(), help_row.row, run));
    }
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.row_text(row), expected[row]) << row;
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
        EXPECT_EQ(session.row_text(12), padded("Vypnout zvuk ?"));
        EXPECT_EQ(session.row_text(22), padded("Vyhodnocení vaší úspešnosti při zkoušení"));
        session.send("y");
        ASSERT_TRUE(session.wait_for(text_at(1, 12, "Zapnout zvuk ?")));
    }
}

// A two-code key ends the page on its zero; the menu then acts on its scan code.
TEST_F(HelpPageTest, UpArrowEndsThePageAndTheMenuShowsTheScoreLine) {
    session.send("\x1b[A");
    ASSERT_TRUE(session.wait_for(score_line_shown()));
    EXPECT_EQ(session.row_text(11), padded("Nápověda"));
}

TEST_F(HelpPageTest, LeftArrowEndsThePageAndTheMenuEndsTheRun) {
    session.send("\x1b[D");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_EQ(session.row_text(23), padded("Konec"));
}

} // namespace
} // namespace morvex::e2e
