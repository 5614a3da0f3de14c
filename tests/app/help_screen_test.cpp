// The help page's rows and colours, and the key that ends it.
#include "app/help_screen.hpp"
#include "support/console_fixture.hpp"

namespace morvex::testing {
namespace {

using HelpScreenTest = ConsoleTest;

std::string trimmed(int row) {
    const std::string text = screen_row(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(HelpScreenTest, PageTextStandsOnRowsThreeToNineteen) {
    keys.press('x');
    HelpScreen();
    const std::string rows[] = {
        "",
        "",
        "                                  Nápověda",
        "                                /\\/\\/\\/\\/\\/\\/",
        "",
        "Tento program slouží k procvičování anglických nepravidelných sloves.",
        "Po spuštění se objeví hlavní menu, ze kterého si vybereš, jestli chceš",
        "zkoušet nebo upravit slovesnou zásobu. Při prvním spušteni programu se",
        "automaticky zapne zvuk (PC-speaker), vypína se stiskem klávesy y",
        "a zapíná klávesou z. Pokud si budeš vytvářet novou slovesnou zásobu,",
        "můžeš přepsat tu starou nebo vytvořit úplně novou. Stačí zadat název slovníku",
        "(název.slv). Program si sám přidělí koncovku slv.",
        "Všude, kromě vlastního zkoušení slovíček (záleži na slovní zásobě), fungují",
        "malá i velká písmena, a také české znaky (ě,š,č,ř,ž,ý,á,í,é), ale musíš mít",
        "nastavenou českou klávesnici ( Ctrl+Alt+F2 ). Anglická ( Ctrl+Alt+F1 ).",
        "To je ode mne asi vše, doufám že se vám program bude líbit, a že jsem se s",
        "ním nedělal zbytečně.",
        "",
        "Mnoho úspěchů při učení nepravidelných sloves přeje :                     TuLo",
    };
    for (int row = 1; row <= 19; ++row) EXPECT_EQ(trimmed(row), rows[row - 1]) << row;
    for (int row = 20; row <= 25; ++row) EXPECT_EQ(trimmed(row), "") << row;
    EXPECT_EQ(console_grid().column, 79);
    EXPECT_EQ(console_grid().row, 19);
    EXPECT_EQ(console_grid().colour, 9);
}

TEST_F(HelpScreenTest, TitleRuleTextKeysAndSignatureHaveTheirColours) {
    keys.press(13);
    HelpScreen();
    struct Spot {
        int column, row;
        std::uint8_t colour;
    };
    const Spot spots[] = {{35, 3, 13},  {33, 4, 10},  {45, 4, 10},  {1, 6, 11},
                          {63, 9, 11},  {64, 9, 14},  {18, 10, 11}, {19, 10, 14},
                          {20, 10, 11}, {1, 12, 11},  {2, 12, 14},  {6, 12, 14},
                          {7, 12, 11},  {53, 19, 11}, {75, 19, 9},  {78, 19, 9}};
    for (const Spot& spot : spots)
        EXPECT_EQ(colour_at(spot.column, spot.row), spot.colour) << spot.column << "," << spot.row;
}

TEST_F(HelpScreenTest, ATwoCodeKeyEndsThePageOnItsZeroAndLeavesTheScanCode) {
    keys.press_scan(75);
    HelpScreen();
    EXPECT_EQ(read_key(), 75);
}

} // namespace
} // namespace morvex::testing
