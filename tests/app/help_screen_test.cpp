// The help page's rows and colours, and the key that ends it.
#include "app/help_screen.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using HelpScreenTest = HeadlessTest;

// Queues one key, calls HelpScreen and then inspects what it left on the recorded grid: the text
// of the rows, the cursor, the colour of chosen cells and the keys still unread. The key has to be
// queued before the call, because the page ends only on a key.
TEST_F(HelpScreenTest, PageTextStandsOnRowsThreeToNineteen) {
    keys.press('x');
    HelpScreen();
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_of(row), HELP_PAGE_ROWS[row - 1]) << row;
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

// press_scan(75) queues two codes, 0 and then 75. The page takes just the 0, so the caller's next
// read_key gets 75.
TEST_F(HelpScreenTest, ATwoCodeKeyEndsThePageOnItsZeroAndLeavesTheScanCode) {
    keys.press_scan(75);
    HelpScreen();
    EXPECT_EQ(read_key(), 75);
}

} // namespace
} // namespace morvex::testing
