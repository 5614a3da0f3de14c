// The listing screen: its layout cell for cell, the pauses, the state it returns with, its stop.
#include "run/run_state.hpp"
#include "dictionary/dictionary_listing.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using DictionaryListingTest = HeadlessTest;

// Queues the keys a user would press, runs DictionaryListing to its end on a dictionary file
// written just before, and compares the recorded screens with the expected rows and colours. The
// keys must be queued before the call, because it returns only after they have answered its
// prompts. keys.mark() notes a place in the queue, and keys.screen_at() later gives the screen as
// it stood when the key queued next was awaited. The expect helpers check a header of three rows,
// a run of numbered entries and a pause line at the rows where scrolling has left them.
void expect_header(const ScreenGrid& grid, int row, const std::string& heading) {
    EXPECT_EQ(row_of(grid, row), TOP_BORDER_ROW) << "row " << row;
    EXPECT_EQ(row_of(grid, row + 1), heading) << "row " << row + 1;
    EXPECT_EQ(colours_of(grid, row + 1, 73), heading_row_colours()) << "row " << row + 1;
    EXPECT_EQ(row_of(grid, row + 2), SEPARATOR_ROW) << "row " << row + 2;
}

void expect_numbered_rows(const ScreenGrid& grid, int first_row, int first_entry, int count) {
    // Entry numbers start at 1, so first_row 4, first_entry 21 and count 20 stand for entries 21
    // to 40 on rows 4 to 23.
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(row_of(grid, first_row + k),
                  listing_row(first_entry + k, numbered_entry(first_entry + k)))
            << "row " << first_row + k;
}

void expect_pause_line(const ScreenGrid& grid, int row) {
    EXPECT_EQ(row_of(grid, row), PAUSE_ROW);
    // Each pair is a length and a colour, and the lengths add up to the table's 73 columns: 28 +
    // 21 + 24.
    EXPECT_EQ(colours_of(grid, row, 73), colour_runs({{28, 15}, {21, 140}, {24, 15}}));
}

TEST_F(DictionaryListingTest, ShowsTheTableCellForCellAndReturnsWithTheFileBehindItsEnd) {
    // The third entry fills three fields with 12 characters each and leaves one empty; the accents
    // in the others show that columns are aligned by letters, not bytes.
    const std::vector<VerbEntry> entries = {
        make_entry("go", "jít", "went", "gone"),
        make_entry("understand", "rozumět", "understood", "understood"),
        make_entry("abcdefghijkl", "", "mnopqrstuvwx", "yzabcdefghij")};
    write_dictionary("verbs", entries);
    const std::string typed = path("verbs");
    keys.type(typed + "\n");
    const auto at_enter = keys.mark();
    keys.type("\n");
    DictionaryListing();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    EXPECT_EQ(row_of(shown, 1), padded(""));
    EXPECT_EQ(row_of(shown, 2), LISTING_TITLE_ROW);
    EXPECT_EQ(colours_of(shown, 2, 46), colour_runs({{46, 10}}));
    EXPECT_EQ(row_of(shown, 4), padded(LISTING_NAME_PROMPT + typed));
    EXPECT_EQ(colours_of(shown, 4, 58 + static_cast<int>(typed.size())),
              colour_runs({{46, 15}, {5, 14}, {7, 15}, {static_cast<int>(typed.size()), 14}}));
    expect_header(shown, 5, LISTING_HEADING_ROW);
    // expect_header compares the colours of the heading row alone, so the border rows above and
    // below it are checked here.
    EXPECT_EQ(colours_of(shown, 5, 73), colour_runs({{73, 15}}));
    EXPECT_EQ(colours_of(shown, 7, 73), colour_runs({{73, 15}}));
    EXPECT_EQ(row_of(shown, 8),
              padded("  ║    1.  ║           go ║          jít ║         went ║          gone ║"));
    EXPECT_EQ(row_of(shown, 9),
              padded("  ║    2.  ║   understand ║      rozumět ║   understood ║    understood ║"));
    EXPECT_EQ(row_of(shown, 10),
              padded("  ║    3.  ║ abcdefghijkl ║              ║ mnopqrstuvwx ║  yzabcdefghij ║"));
    for (int row = 8; row <= 10; ++row)
        EXPECT_EQ(colours_of(shown, row, 73), listing_row_colours()) << "row " << row;
    EXPECT_EQ(row_of(shown, 11), BOTTOM_BORDER_ROW);
    EXPECT_EQ(row_of(shown, 12), ENTER_PROMPT_ROW);
    EXPECT_EQ(colours_of(shown, 12, 42), colour_runs({{42, 138}}));
    // The prompt has already ended its line when the key is awaited; the Enter then moves the
    // cursor on to row 14, checked below.
    EXPECT_EQ(shown.row, 13);
    EXPECT_EQ(shown.column, 1);

    EXPECT_EQ(run.typed_name, typed);
    EXPECT_EQ(run.dictionary_path, typed + ".slv");
    // The file stays open behind its last record, and the buffer and the entry number still hold
    // that record.
    EXPECT_TRUE(dictionary_file.is_open());
    EXPECT_EQ(dictionary_file.entry_position(), 3);
    EXPECT_EQ(entry_buffer.bytes, entries[2].bytes);
    EXPECT_EQ(run.entry_number, 3);
    EXPECT_EQ(console_grid().colour, 15);
    EXPECT_EQ(console_grid().row, 14);
}

TEST_F(DictionaryListingTest, AnEmptyDictionaryShowsTheHeaderAndAtOnceTheBottomBorder) {
    write_dictionary("empty", NO_ENTRIES);
    // With no record to read, the listing must leave both the number and the buffer as they are
    // set here.
    run.entry_number = 77;
    entry_buffer = make_entry("kept", "", "", "");
    keys.type(path("empty") + "\n");
    const auto at_enter = keys.mark();
    keys.type("\n");
    DictionaryListing();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    expect_header(shown, 5, LISTING_HEADING_ROW);
    EXPECT_EQ(row_of(shown, 8), BOTTOM_BORDER_ROW);
    EXPECT_EQ(row_of(shown, 9), ENTER_PROMPT_ROW);
    EXPECT_TRUE(dictionary_file.is_open());
    EXPECT_EQ(dictionary_file.entry_position(), 0);
    EXPECT_EQ(run.entry_number, 77);
    EXPECT_EQ(entry_buffer.bytes, make_entry("kept", "", "", "").bytes);
}

TEST_F(DictionaryListingTest, TwentyEntriesPauseOnceAndEndRightAfterTheFreshHeader) {
    write_dictionary("d", numbered_entries(20));
    keys.type(path("d") + "\n");
    const auto at_pause = keys.mark();
    keys.press('x');
    const auto at_enter = keys.mark();
    keys.type("\n");
    DictionaryListing();

    const ScreenGrid& paused = keys.screen_at(at_pause);
    // Unscrolled, the header would start at row 5 and the cursor would end in row 29, behind 20
    // entries and the pause line. On 25 rows that scrolls four away, so the header starts at row
    // 1.
    expect_header(paused, 1, LISTING_HEADING_ROW);
    expect_numbered_rows(paused, 4, 1, 20);
    expect_pause_line(paused, 24);
    EXPECT_EQ(row_of(paused, 25), padded(""));
    EXPECT_EQ(paused.row, 25);

    const ScreenGrid& shown = keys.screen_at(at_enter);
    // The pause comes after the 20th entry even though no other follows. The new header, the
    // border and the prompt add five rows, which move the pause line from 24 to 19.
    expect_pause_line(shown, 19);
    expect_header(shown, 20, PAUSE_HEADING_ROW);
    EXPECT_EQ(row_of(shown, 23), BOTTOM_BORDER_ROW);
    EXPECT_EQ(row_of(shown, 24), ENTER_PROMPT_ROW);
    EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(DictionaryListingTest, TwoHundredFiftyEntriesPauseElevenTimesUpToRow220) {
    write_dictionary("d", numbered_entries(250));
    keys.type(path("d") + "\n");
    std::vector<std::size_t> pauses;
    // Pauses follow entries 20, 40 and so on up to 220; entry 240 passes without one, so no key is
    // queued for it.
    for (int pause = 0; pause < 11; ++pause) {
        pauses.push_back(keys.mark());
        keys.press('x');
    }
    const auto at_enter = keys.mark();
    keys.type("\n");
    DictionaryListing();

    for (int pause = 0; pause < 11; ++pause) {
        SCOPED_TRACE("pause after row " + std::to_string(20 * (pause + 1)));
        const ScreenGrid& paused = keys.screen_at(pauses[pause]);
        // The heading drawn after a pause differs from the opening one. Three header rows, 20
        // entries, the pause line and the cursor's row fill the 25 rows exactly.
        expect_header(paused, 1, pause == 0 ? LISTING_HEADING_ROW : PAUSE_HEADING_ROW);
        expect_numbered_rows(paused, 4, 20 * pause + 1, 20);
        expect_pause_line(paused, 24);
        EXPECT_EQ(paused.row, 25);
    }
    const ScreenGrid& shown = keys.screen_at(at_enter);
    // After the last pause 30 entries run on unbroken. Border, prompt and cursor take rows 23 to
    // 25, so only the last 22 stay in sight: 229 to 250.
    expect_numbered_rows(shown, 1, 229, 22);
    EXPECT_EQ(row_of(shown, 23), BOTTOM_BORDER_ROW);
    EXPECT_EQ(row_of(shown, 24), ENTER_PROMPT_ROW);
    EXPECT_EQ(keys.keys_left(), 0u);
    EXPECT_EQ(run.entry_number, 250);
    EXPECT_EQ(dictionary_file.entry_position(), 250);
}

TEST_F(DictionaryListingTest, EntryNumbersFrom1000OnPushTheirRowOneColumnRight) {
    write_dictionary("d", numbered_entries(1000));
    keys.type(path("d") + "\n");
    for (int pause = 0; pause < 11; ++pause) keys.press('x');
    const auto at_enter = keys.mark();
    keys.type("\n");
    DictionaryListing();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    // Numbers are right-aligned in three columns: 999 fits, while 1000 needs a fourth and makes
    // its row 74 columns wide instead of 73.
    EXPECT_EQ(row_of(shown, 21),
              padded("  ║  999.  ║         b999 ║         c999 ║         p999 ║          q999 ║"));
    EXPECT_EQ(row_of(shown, 22),
              padded("  ║  1000.  ║        b1000 ║        c1000 ║        p1000 ║         q1000 ║"));
    EXPECT_EQ(colours_of(shown, 22, 74), colour_runs({{5, 15},
                                                      {6, 14},
                                                      {3, 15},
                                                      {12, 9},
                                                      {3, 15},
                                                      {12, 11},
                                                      {3, 15},
                                                      {12, 3},
                                                      {3, 15},
                                                      {13, 13},
                                                      {2, 15}}));
}

TEST_F(DictionaryListingTest, TheRemainderOfAFileIsNeitherShownNorRead) {
    write_file("d.slv", record_bytes(numbered_entries(2)) + std::string(16, 'r'));
    keys.type(path("d") + "\n");
    const auto at_enter = keys.mark();
    keys.type("\n");
    DictionaryListing();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    expect_numbered_rows(shown, 8, 1, 2);
    EXPECT_EQ(row_of(shown, 10), BOTTOM_BORDER_ROW);
    EXPECT_EQ(dictionary_file.entry_position(), 2);
}

TEST_F(DictionaryListingTest, ATwoCodeKeyEndsOnePauseAndItsScanCodeTheNext) {
    write_dictionary("d", numbered_entries(41));
    keys.type(path("d") + "\n");
    // One press queues two codes, and the pauses after entries 20 and 40 take one each.
    keys.press_scan(72);
    const auto at_enter = keys.mark();
    keys.type("\n");
    DictionaryListing();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    // Counted up from the cursor in row 25: prompt 24, border 23, entry 41 in 22, header from 19,
    // pause line in 18. Rows 1 to 17 are left for entries 24 to 40.
    expect_numbered_rows(shown, 1, 24, 17);
    expect_pause_line(shown, 18);
    expect_header(shown, 19, PAUSE_HEADING_ROW);
    EXPECT_EQ(row_of(shown, 22), listing_row(41, numbered_entry(41)));
    EXPECT_EQ(row_of(shown, 23), BOTTOM_BORDER_ROW);
    EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(DictionaryListingTest, AMissingDictionaryEndsTheRunWithError2UnderTheTypedName) {
    const std::string typed = path("missing");
    keys.type(typed + "\n");
    EXPECT_EQ(status_of(DictionaryListing), 2);
    EXPECT_EQ(row_of(2), LISTING_TITLE_ROW);
    EXPECT_EQ(row_of(4), padded(LISTING_NAME_PROMPT + typed));
    // The report stands in row 5, where the header would have started; just its first 21 columns
    // are compared, up to the place it names.
    EXPECT_EQ(text_of(1, 5, 21), "Runtime error 002 at ");
    EXPECT_EQ(row_of(6), padded(""));
}

} // namespace
} // namespace morvex::testing
