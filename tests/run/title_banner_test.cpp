// The banner's rows, columns and colours, and where it leaves the cursor.
#include "run/title_banner.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using TitleBannerTest = HeadlessTest;

// Counts from zero, so the result is one less than the column of the first mark; a row of nothing
// but blanks gives npos, which passes any lower bound.
std::size_t leading_blanks(const std::string& row) {
    return row.find_first_not_of(' ');
}
// The column of the last mark, counted from one: "  ab " gives 4. On a blank row npos + 1 wraps
// round to 0.
std::size_t used_length(const std::string& row) {
    return row.find_last_not_of(' ') + 1;
}

TEST_F(TitleBannerTest, LogoVersionCaptionAndRuleStandWhereTheyBelong) {
    // Text already on the screen must not show through in the rows compared below.
    write_text("old text");
    TitleBanner();
    const std::string top = row_of(1);
    EXPECT_EQ(leading_blanks(top), 19u);
    // Index 19 of the row string is column 20, so this covers columns 20 to 49; text_of counts
    // columns from one.
    EXPECT_EQ(top.substr(19, 30).find_first_not_of("_ "), std::string::npos);
    EXPECT_EQ(text_of(49, 1, 28), std::string(28, ' '));
    EXPECT_EQ(text_of(77, 1, 4), "2.0 ");
    for (int column = 77; column <= 79; ++column) EXPECT_EQ(colour_at(column, 1), 7);
    for (int row = 2; row <= 6; ++row) {
        const std::string line = row_of(row);
        EXPECT_GE(leading_blanks(line), 18u) << row;
        EXPECT_LE(used_length(line), 60u) << row;
        EXPECT_EQ(line.find_first_not_of(" _|/\\"), std::string::npos) << row;
        // Only drawn marks have their colour checked; the blanks between them may carry another.
        for (int column = 19; column <= 60; ++column)
            if (text_of(column, row, 1) != " ") {
                EXPECT_EQ(colour_at(column, row), 9) << row;
            }
    }
    EXPECT_EQ(row_of(7), BLANK_ROW);
    EXPECT_EQ(row_of(8), BANNER_CAPTION_ROW);
    EXPECT_EQ(colour_at(25, 8), 10);
    EXPECT_EQ(row_of(9), BANNER_ZIGZAG_ROW);
    EXPECT_EQ(colour_at(55, 9), 10);
    EXPECT_EQ(row_of(10), BLANK_ROW);
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(console_grid().row, 11);
    EXPECT_EQ(console_grid().colour, 15);
}

TEST_F(TitleBannerTest, CapitalsReachTheTopRowAndSmallLettersStartOnRowThree) {
    TitleBanner();
    // The tops of T and L on row 1; u and o leave rows 1 and 2 free in their columns.
    EXPECT_EQ(text_of(20, 1, 9), "_________");
    EXPECT_EQ(text_of(32, 2, 8), std::string(8, ' '));
    EXPECT_NE(text_of(32, 3, 8), std::string(8, ' '));
    // Column 19 is the leftmost that the logo may use below its top row.
    for (int row = 2; row <= 6; ++row) EXPECT_EQ(text_of(1, row, 18), std::string(18, ' '));
}

TEST_F(TitleBannerTest, DrawnTwiceLooksTheSame) {
    TitleBanner();
    // A copy, so the second drawing cannot alter what it is compared with.
    const ScreenGrid first = console_grid();
    write_text("between");
    TitleBanner();
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        // The stored rows count from zero, while row_of and at count from one. Comparing every row
        // also proves that "between" is gone.
        EXPECT_EQ(row_of(row), row_utf8(first.rows[row - 1])) << row;
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            if (first.at(column, row).byte != ' ') {
                EXPECT_EQ(colour_at(column, row), first.at(column, row).colour) << row;
            }
    }
}

} // namespace
} // namespace morvex::testing
