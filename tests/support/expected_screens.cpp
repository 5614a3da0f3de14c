// The rows the tests build from entries and forms.
#include "expected_screens.hpp"

#include <stdexcept>

#include "console/utf8.hpp"
#include "support/screen_readback.hpp"

namespace morvex::testing {

namespace {

std::size_t cell_count(std::string_view utf8) {
    std::size_t cells = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "čas" is 4 bytes but 3
    // cells.
    for (unsigned char byte : utf8) cells += (byte & 0xC0) != 0x80;
    return cells;
}

std::string right_justified(std::string_view utf8, std::size_t width) {
    const std::size_t cells = cell_count(utf8);
    // The comparison guards an unsigned subtraction: 14 cells in a width of 13 would otherwise
    // wrap to a huge count. Longer text is kept whole and pushes the rest of its row to the right.
    return std::string(cells < width ? width - cells : 0, ' ') + std::string(utf8);
}

std::string left_justified(std::string_view utf8, std::size_t width) {
    const std::size_t cells = cell_count(utf8);
    return std::string(utf8) + std::string(cells < width ? width - cells : 0, ' ');
}

} // namespace

// The reference points into MENU_ROWS, so it stays valid after the call; a row outside 11 to 23
// throws.
const std::string& menu_row(int row) {
    for (const MenuRow& menu : MENU_ROWS)
        if (menu.row == row) return menu.text;
    throw std::out_of_range("the menu has no row " + std::to_string(row));
}

std::string listing_row(int number, const VerbEntry& entry) {
    const auto form = [&](VerbForm f, std::size_t width) {
        // The entry's CP852 bytes become UTF-8 before they are padded, because the padding counts
        // UTF-8 characters.
        return right_justified(cp852_to_utf8(entry.field(f)), width);
    };
    return padded("  ║  " + right_justified(std::to_string(number), 3) + ".  ║ " +
                  form(VerbForm::base_form, 12) + " ║ " + form(VerbForm::czech_form, 12) + " ║ " +
                  form(VerbForm::past_simple, 12) + " ║ " + form(VerbForm::past_participle, 13) +
                  " ║");
}

// The runs follow the layout of listing_row: 5 cells up to the number, 5 for its three digits, dot
// and blank, 3 around the frame character, and so on to 73.
std::vector<std::uint8_t> listing_row_colours() {
    return colour_runs({{5, 15},
                        {5, 14},
                        {3, 15},
                        {12, 9},
                        {3, 15},
                        {12, 11},
                        {3, 15},
                        {12, 3},
                        {3, 15},
                        {13, 13},
                        {2, 15}});
}

std::vector<std::uint8_t> heading_row_colours() {
    return colour_runs({{4, 15},
                        {7, 14},
                        {1, 15},
                        {14, 9},
                        {1, 15},
                        {14, 11},
                        {1, 15},
                        {14, 3},
                        {1, 15},
                        {15, 13},
                        {1, 15}});
}

// A blank and 14 columns fill the 15 cells between two frame characters of the grid.
std::string answer_row(const Forms& cells) {
    std::string row = "     ║";
    for (const std::string& cell : cells) row += " " + left_justified(cell, 14) + "║";
    return padded(row);
}

// Here 13 columns stand between two blanks, again 15 cells: "went" gets 9 blanks of padding.
std::string right_forms_row(const Forms& forms) {
    std::string row = "     ║";
    for (const std::string& form : forms) row += " " + right_justified(form, 13) + " ║";
    return padded(row);
}

} // namespace morvex::testing
