// Correcting entries: the entry shown, the record replaced in place, the re-listing, the
// continue question and the stops on a bad entry number.
#include "run/run_state.hpp"
#include "console/cp852.hpp"
#include "dictionary/correct_entries_screen.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using CorrectEntriesScreenTest = HeadlessTest;

// Entry 2 has a neighbour on both sides, so a correction written at the wrong place would show in
// the file comparison.
std::vector<VerbEntry> three_verbs() {
    return {make_entry("go", "jít", "went", "gone"), make_entry("see", "vidět", "saw", "seen"),
            make_entry("take", "brát", "took", "taken")};
}

// An empty line at a form's prompt keeps that form. The keys choose entry 2, keep its base form,
// replace the Czech one and keep the last two; the remaining Enter leaves the re-listing and "n"
// ends the run.
TEST_F(CorrectEntriesScreenTest, ShowsTheChosenEntryReplacesItInPlaceAndListsTheDictionaryAgain) {
    write_dictionary("verbs", three_verbs());
    keys.type(path("verbs") + "\n\n2\n");
    const auto at_base = keys.mark();
    keys.type("\nzřít\n\n");
    const auto at_participle = keys.mark();
    keys.type("\n");
    const auto at_relisting_enter = keys.mark();
    keys.type("\n");
    const auto at_question = keys.mark();
    keys.type("n");
    CorrectEntriesScreen();

    const ScreenGrid& chosen = keys.screen_at(at_base);
    // Three entries push this prompt to row 12, one lower than a listing of two would.
    EXPECT_EQ(row_of(chosen, 12), ENTER_PROMPT_ROW);
    EXPECT_EQ(row_of(chosen, 13), padded(""));
    EXPECT_EQ(row_of(chosen, 14), padded(ENTRY_NUMBER_PROMPT + "2"));
    EXPECT_EQ(colours_of(chosen, 14, 46), colour_runs({{45, 15}, {1, 14}}));
    EXPECT_EQ(row_of(chosen, 15), padded("Původní hodnoty slovíčka č.2"));
    EXPECT_EQ(colours_of(chosen, 15, 28), colour_runs({{27, 15}, {1, 14}}));
    EXPECT_EQ(row_of(chosen, 16), TOP_BORDER_ROW);
    EXPECT_EQ(colours_of(chosen, 16, 73), colour_runs({{73, 15}}));
    EXPECT_EQ(row_of(chosen, 17), PAUSE_HEADING_ROW);
    EXPECT_EQ(colours_of(chosen, 17, 73), heading_row_colours());
    EXPECT_EQ(row_of(chosen, 18), SEPARATOR_ROW);
    EXPECT_EQ(row_of(chosen, 19),
              padded("  ║    2.  ║          see ║        vidět ║          saw ║          seen ║"));
    EXPECT_EQ(colours_of(chosen, 19, 73), listing_row_colours());
    EXPECT_EQ(row_of(chosen, 20), BOTTOM_BORDER_ROW);
    EXPECT_EQ(row_of(chosen, 21), padded(CORRECTING_BASE_PROMPT));
    // The cursor is still on the first correction prompt, which fills 47 cells; nothing has been
    // typed for the entry yet.
    EXPECT_EQ(chosen.column, 48);

    const ScreenGrid& prompts = keys.screen_at(at_participle);
    EXPECT_EQ(row_of(prompts, 22), padded(CORRECTING_CZECH_PROMPT + "zřít"));
    EXPECT_EQ(colours_of(prompts, 22, 48), colour_runs({{44, 15}, {4, 11}}));
    EXPECT_EQ(row_of(prompts, 23), padded(CORRECTING_PAST_PROMPT));
    // The fourth prompt lands on row 24 without scrolling, so the rows checked in the two
    // snapshots belong to the same picture.
    EXPECT_EQ(row_of(prompts, 24), padded(CORRECTING_PARTICIPLE_PROMPT));

    const ScreenGrid& relisted = keys.screen_at(at_relisting_enter);
    EXPECT_EQ(row_of(relisted, 2), LISTING_TITLE_ROW);
    EXPECT_EQ(colours_of(relisted, 2, 46), colour_runs({{46, 10}}));
    EXPECT_EQ(row_of(relisted, 3), padded(""));
    EXPECT_EQ(row_of(relisted, 4), TOP_BORDER_ROW);
    EXPECT_EQ(row_of(relisted, 5), RELISTING_HEADING_ROW);
    EXPECT_EQ(colours_of(relisted, 5, 73), heading_row_colours());
    EXPECT_EQ(row_of(relisted, 6), SEPARATOR_ROW);
    EXPECT_EQ(row_of(relisted, 7), listing_row(1, three_verbs()[0]));
    EXPECT_EQ(row_of(relisted, 8),
              padded("  ║    2.  ║          see ║         zřít ║          saw ║          seen ║"));
    EXPECT_EQ(row_of(relisted, 9), listing_row(3, three_verbs()[2]));
    EXPECT_EQ(row_of(relisted, 10), BOTTOM_BORDER_ROW);
    EXPECT_EQ(row_of(relisted, 11), ENTER_PROMPT_ROW);
    EXPECT_EQ(colours_of(relisted, 11, 42), colour_runs({{42, 138}}));

    const ScreenGrid& question = keys.screen_at(at_question);
    EXPECT_EQ(row_of(question, 13), padded(CONTINUE_QUESTION));
    EXPECT_EQ(colours_of(question, 13, 31), colour_runs({{31, 15}}));
    // The cursor has already moved to the line below the question when the answer is read.
    EXPECT_EQ(question.row, 14);

    // Only the Czech form changed; "zřít" is one byte shorter than "vidět", whose "t" stays.
    std::vector<VerbEntry> expected = three_verbs();
    // The Czech form of entry 2 held length 5 and "vidět" in bytes 13 to 18. The shorter text sets
    // the length to 4 and rewrites bytes 14 to 17; byte 18 is not set here because it keeps its
    // "t".
    expected[1].bytes[13] = 4;
    expected[1].bytes[14] = 'z';
    expected[1].bytes[15] = static_cast<char>("ř"_cp852[0]);
    expected[1].bytes[16] = static_cast<char>("í"_cp852[0]);
    expected[1].bytes[17] = 't';
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes(expected));

    EXPECT_TRUE(dictionary_file.is_open());
    // The re-listing reads the whole dictionary after the correction, so position, entry number
    // and buffer belong to entry 3, the last one read, and not to the corrected entry 2.
    EXPECT_EQ(dictionary_file.entry_position(), 3);
    EXPECT_EQ(run.entry_number, 3);
    EXPECT_EQ(entry_buffer.bytes, three_verbs()[2].bytes);
    EXPECT_EQ(console_grid().colour, 15);
    // A kept form leaves an empty text here: these are the lines as typed, not the forms as
    // stored.
    EXPECT_EQ(run.form_text, (std::array<std::string, 4>{"", std::string("zřít"_cp852), "", ""}));
}

TEST_F(CorrectEntriesScreenTest, EnterKeepsAFormWhileLongAndBlankLinesReplaceIt) {
    // The first record carries bytes behind its texts, which an unchanged entry keeps too.
    std::string dictionary = record_bytes(three_verbs());
    // Both bytes lie just behind a text. "go" takes bytes 1 and 2 of the record, so byte 3 is the
    // first unused one; the participle's length is at byte 39 and "gone" takes 40 to 43, so 44 is
    // unused. Rewriting the record from its visible texts alone would lose them.
    dictionary[1 + 2] = 'X';
    dictionary[40 + 4] = 'Y';
    write_file("verbs.slv", dictionary);
    keys.type(path("verbs") + "\n\n");
    // One Enter ends the number, four keep the forms and the last leaves the re-listing.
    keys.type("1\n\n\n\n\n\n");
    // The "a" answers the continue question and is not part of the number, which is 3. Three
    // blanks are a typed text, unlike an empty line, and replace the Czech form.
    keys.type("a3\nabcdefghijklmno\n   \n\n\n");
    const auto at_relisting_enter = keys.mark();
    // A capital N ends the run as the small one does.
    keys.type("\nN");
    CorrectEntriesScreen();

    EXPECT_EQ(row_of(keys.screen_at(at_relisting_enter), 9),
              padded("  ║    3.  ║ abcdefghijkl ║              ║         took ║         taken ║"));
    const std::string stored = file_bytes("verbs.slv");
    // The first 104 bytes are records 1 and 2, so this covers both the entry saved without a
    // change and the one never chosen.
    EXPECT_EQ(stored.substr(0, 104), dictionary.substr(0, 104));
    VerbEntry third = three_verbs()[2];
    third.store_field(VerbForm::base_form, "abcdefghijkl");
    // The length becomes 3 and the blanks cover "brá"; the "t" of "brát" stays behind them.
    third.store_field(VerbForm::czech_form, "   ");
    EXPECT_EQ(stored.substr(104), record_bytes({third}));
}

// Six passes run here, on entries 3, 3, 1, 1, 1 and 2, and only the first types a text. The
// answers between them are "a", "A", the key codes 13 and 27, and a key sent by its scan code.
TEST_F(CorrectEntriesScreenTest, EveryContinueKeyButNStartsAPassThatSeesTheEarlierCorrection) {
    write_dictionary("verbs", three_verbs());
    keys.type(path("verbs") + "\n\n");
    keys.type("3\nfix\n\n\n\n\n").press('a');
    keys.type("3\n");
    const auto at_second_pass = keys.mark();
    keys.type("\n\n\n\n\n").press('A');
    keys.type("1\n\n\n\n\n\n").press(13);
    keys.type("1\n\n\n\n\n\n").press(27);
    keys.type("1\n\n\n\n\n\n").press_scan(72);
    keys.type("2\n");
    const auto after_scan_key = keys.mark();
    keys.type("\n\n\n\n\n").press('n');
    CorrectEntriesScreen();

    // The old values are shown from the corrected record, so "fix" stands where "take" was in the
    // first pass.
    const ScreenGrid& second = keys.screen_at(at_second_pass);
    EXPECT_EQ(row_of(second, 14), padded(ENTRY_NUMBER_PROMPT + "3"));
    EXPECT_EQ(row_of(second, 19),
              padded("  ║    3.  ║          fix ║         brát ║         took ║         taken ║"));

    // Row 14 holds just the "2": nothing of the key sent by its scan code has slipped into the
    // entry number. The question on row 13 also shows that a further pass asks for its number
    // right below it, with no new listing first.
    const ScreenGrid& last = keys.screen_at(after_scan_key);
    EXPECT_EQ(row_of(last, 11), ENTER_PROMPT_ROW);
    EXPECT_EQ(row_of(last, 13), padded(CONTINUE_QUESTION));
    EXPECT_EQ(row_of(last, 14), padded(ENTRY_NUMBER_PROMPT + "2"));
    EXPECT_EQ(keys.keys_left(), 0u);
    std::vector<VerbEntry> expected = three_verbs();
    expected[2].store_field(VerbForm::base_form, "fix");
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes(expected));
}

// Entry numbers run from 1 to 3 here, so "0" and "4" are the nearest misses on either side. A
// number without a record stops with 100, a text that is no number with 106.
TEST_F(CorrectEntriesScreenTest, AnEntryNumberOutsideTheDictionaryOrNoNumberEndsTheRun) {
    const struct {
        const char* typed;
        int error;
    } cases[] = {{"0", 100}, {"4", 100}, {"-1", 100}, {"65535", 100}, {"x2", 106}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        write_dictionary("verbs", three_verbs());
        // Each case ends in a stop, so the next one gets its console anew and its report again
        // falls on row 15.
        attach_console(keys, tones);
        keys.type(path("verbs") + "\n\n" + c.typed + "\n");
        EXPECT_EQ(status_of(CorrectEntriesScreen), c.error);
        EXPECT_EQ(row_of(14), padded(ENTRY_NUMBER_PROMPT + c.typed));
        char report[32];
        // The number is padded to three digits, which keeps the compared text at 21 characters for
        // any of these errors.
        std::snprintf(report, sizeof report, "Runtime error %03d at ", c.error);
        EXPECT_EQ(text_of(1, 15, 21), report);
        // The run ends with the report: no old values and no prompts follow it.
        EXPECT_EQ(row_of(16), padded(""));
        EXPECT_EQ(file_bytes("verbs.slv"), record_bytes(three_verbs()));
    }
}

TEST_F(CorrectEntriesScreenTest, TheReListingPausesAfterRows20And40) {
    write_dictionary("d", numbered_entries(45));
    // The first listing pauses after 20 and 40 as well, so it takes two keys before the Enter that
    // leads to the number prompt.
    keys.type(path("d") + "\n").press('x').press('x').type("\n");
    keys.type("45\n\n\n\n\n");
    const auto at_first_pause = keys.mark();
    keys.press('x');
    const auto at_second_pause = keys.mark();
    keys.press('x');
    const auto at_enter = keys.mark();
    keys.type("\nn");
    CorrectEntriesScreen();

    const ScreenGrid& first = keys.screen_at(at_first_pause);
    // The re-listing puts its heading on row 5 at first. Twenty entries and the pause line scroll
    // the screen up by three, which brings the heading to row 2 and entry 1 to row 4.
    EXPECT_EQ(row_of(first, 2), RELISTING_HEADING_ROW);
    EXPECT_EQ(row_of(first, 4), listing_row(1, numbered_entry(1)));
    EXPECT_EQ(row_of(first, 23), listing_row(20, numbered_entry(20)));
    EXPECT_EQ(row_of(first, 24), PAUSE_ROW);
    const ScreenGrid& second = keys.screen_at(at_second_pause);
    EXPECT_EQ(row_of(second, 2), PAUSE_HEADING_ROW);
    EXPECT_EQ(row_of(second, 4), listing_row(21, numbered_entry(21)));
    EXPECT_EQ(row_of(second, 23), listing_row(40, numbered_entry(40)));
    EXPECT_EQ(row_of(second, 24), PAUSE_ROW);
    const ScreenGrid& shown = keys.screen_at(at_enter);
    // Entries 41 to 45 fill rows 18 to 22 below the last header, and the table closes without a
    // third pause.
    EXPECT_EQ(row_of(shown, 22), listing_row(45, numbered_entry(45)));
    EXPECT_EQ(row_of(shown, 23), BOTTOM_BORDER_ROW);
    EXPECT_EQ(keys.keys_left(), 0u);
}

} // namespace
} // namespace morvex::testing
