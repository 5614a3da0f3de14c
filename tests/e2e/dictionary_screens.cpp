// The colour checks of a dictionary table's lines, the listing's waits, and raw dictionary bytes.
#include "dictionary_screens.hpp"

#include <stdexcept>

namespace morvex::e2e {

namespace {

constexpr int WHITE = 15;
constexpr int BLINKING_LIGHT_RED = 140;
constexpr int BLINKING_LIGHT_GREEN = 138;

// Frame characters and their blanks in white; the number's cell in yellow; each form in its
// colour. The same for heading rows and for rows of entries numbered below 1000.
const std::vector<ColourRun> TABLE_ROW_COLOURS = {
    {1, 3, WHITE},   {4, 11, 14}, {12, 12, WHITE}, {13, 26, 9},  {27, 27, WHITE}, {28, 41, 11},
    {42, 42, WHITE}, {43, 56, 3}, {57, 57, WHITE}, {58, 72, 13}, {73, 80, WHITE},
};
const std::vector<ColourRun> FRAME_LINE_COLOURS = {{1, 80, WHITE}};

} // namespace

std::string entry_row(int number, std::string_view base, std::string_view czech,
                      std::string_view past, std::string_view participle) {
    return listing_row(number, testing::make_entry(base, czech, past, participle));
}

std::string numbered_row(int k) {
    return listing_row(k, numbered_entry(k));
}

::testing::AssertionResult row_shows(const Screen& screen, int row, const std::string& text,
                                     const std::vector<ColourRun>& colours) {
    // The text is compared as it comes, without padding, so a caller has to pass the full
    // 80-column row. Colours are looked at once the text matches.
    if (screen.row_text(row) != text)
        return ::testing::AssertionFailure()
               << "row " << row << " reads\n  |" << screen.row_text(row) << "|\ninstead of\n  |"
               << text << "|";
    for (const ColourRun& run : colours)
        if (::testing::AssertionResult coloured = in_colour(screen, row, run); !coloured)
            return coloured;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult header_at(const Screen& screen, int row,
                                     const std::string& heading_row) {
    if (auto top = row_shows(screen, row, testing::TOP_BORDER_ROW, FRAME_LINE_COLOURS); !top)
        return top;
    // The three lines take up `row` to `row + 2`, checked from the top down, so the first failure
    // names the topmost wrong line.
    if (auto headings = row_shows(screen, row + 1, heading_row, TABLE_ROW_COLOURS); !headings)
        return headings;
    return row_shows(screen, row + 2, testing::SEPARATOR_ROW, FRAME_LINE_COLOURS);
}

::testing::AssertionResult entry_row_at(const Screen& screen, int row, const std::string& text) {
    return row_shows(screen, row, text, TABLE_ROW_COLOURS);
}

::testing::AssertionResult bottom_border_at(const Screen& screen, int row) {
    return row_shows(screen, row, BOTTOM_BORDER_ROW, FRAME_LINE_COLOURS);
}

::testing::AssertionResult pause_line_at(const Screen& screen, int row) {
    return row_shows(screen, row, PAUSE_ROW,
                     {{1, 28, WHITE}, {29, 49, BLINKING_LIGHT_RED}, {50, 80, WHITE}});
}

::testing::AssertionResult enter_prompt_at(const Screen& screen, int row) {
    return row_shows(screen, row, ENTER_PROMPT_ROW, {{1, 80, BLINKING_LIGHT_GREEN}});
}

Condition paused_below(std::string entry_row_text) {
    // The closure owns the text, so the condition can be kept after the caller's string is gone.
    return [entry_row_text = std::move(entry_row_text)](const Screen& screen) {
        return screen.row_text(23) == entry_row_text && screen.row_text(24) == PAUSE_ROW;
    };
}

Condition enter_prompt_on(int row) {
    return [row](const Screen& screen) {
        // The row above is read too, so `row` must be at least 2.
        if (screen.row_text(row - 1) != BOTTOM_BORDER_ROW ||
            screen.row_text(row) != ENTER_PROMPT_ROW)
            return false;
        // With the prompt on the screen's last row this loop does not run, and the two rows above
        // decide alone.
        for (int below = row + 1; below <= screen.rows(); ++below)
            if (screen.row_text(below) != padded("")) return false;
        return true;
    };
}

std::string field(int length, std::string_view twelve_bytes) {
    if (twelve_bytes.size() != 12) throw std::invalid_argument("a field holds 12 text bytes");
    // The length is not compared with the text, so a field can hold a length that disagrees with
    // its bytes. Length byte and text together make 13 bytes.
    return static_cast<char>(length) + std::string(twelve_bytes);
}

std::string field(std::string_view text) {
    // This comes before the subtraction below, which is unsigned and would wrap to a huge count
    // for a longer text.
    if (text.size() > 12) throw std::invalid_argument("a field holds at most 12 bytes of text");
    // Bytes are counted, not letters: JIT_852 gives length 3, its three bytes and nine zeros,
    // while the same word in UTF-8 would give length 4.
    return field(static_cast<int>(text.size()),
                 std::string(text) + std::string(12 - text.size(), '\0'));
}

std::string record(const std::string& base, const std::string& czech, const std::string& past,
                   const std::string& participle) {
    // Nothing is checked here: the 52 bytes come from four fields of 13.
    return base + czech + past + participle;
}

} // namespace morvex::e2e
