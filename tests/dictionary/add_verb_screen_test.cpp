// Adding a verb: the prompts below the listing, the record appended, the re-listing and stops.
#include "run/run_state.hpp"
#include "console/cp852.hpp"
#include "dictionary/add_verb_screen.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "support/headless_test.hpp"

#include <filesystem>

namespace morvex::testing {
namespace {

using AddVerbScreenTest = HeadlessTest;

// Entry 2 is the last one listed, so its bytes are still in the entry buffer when the typed forms
// are stored. The test below relies on "vidět" being one byte longer than "brát".
std::vector<VerbEntry> two_verbs() {
    return {make_entry("go", "jít", "went", "gone"), make_entry("see", "vidět", "saw", "seen")};
}

// The keys are queued before the screen runs. A mark names a place in that queue, and `screen_at`
// gives the screen as it stood when the keys before the mark were used up, so a single run can be
// looked at in three places.
TEST_F(AddVerbScreenTest, AppendsTheTypedVerbBelowTheListingAndListsTheDictionaryAgain) {
    write_dictionary("verbs", two_verbs());
    // The first Enter ends the name, the second answers the prompt below the first listing.
    keys.type(path("verbs") + "\n\n");
    const auto at_base = keys.mark();
    keys.type("take\nbrát\ntook\n");
    const auto at_participle = keys.mark();
    keys.type("taken\n");
    const auto at_relisting_enter = keys.mark();
    keys.type("\n");
    AddVerbScreen();

    const ScreenGrid& listed = keys.screen_at(at_base);
    EXPECT_EQ(row_of(listed, 9), listing_row(2, two_verbs()[1]));
    EXPECT_EQ(row_of(listed, 11), ENTER_PROMPT_ROW);
    EXPECT_EQ(row_of(listed, 12), padded(""));
    EXPECT_EQ(row_of(listed, 13), padded(ADDING_BASE_PROMPT));
    // The prompt fills 27 cells and columns count from 1, so the cursor waits in column 28.
    EXPECT_EQ(listed.column, 28);

    const ScreenGrid& prompts = keys.screen_at(at_participle);
    const struct {
        int row;
        std::string text;
        std::vector<std::uint8_t> colours;
    } rows[] = {
        {13, ADDING_BASE_PROMPT + "take", colour_runs({{27, 15}, {4, 9}})},
        {14, ADDING_CZECH_PROMPT + "brát", colour_runs({{24, 15}, {4, 11}})},
        {15, ADDING_PAST_PROMPT + "took", colour_runs({{24, 15}, {4, 3}})},
        {16, ADDING_PARTICIPLE_PROMPT, colour_runs({{28, 15}})},
    };
    for (const auto& r : rows) {
        // The text is compared over the whole padded row, the colours only over the cells the runs
        // cover: 27 + 4 = 31 for row 13.
        EXPECT_EQ(row_of(prompts, r.row), padded(r.text)) << "row " << r.row;
        EXPECT_EQ(colours_of(prompts, r.row, static_cast<int>(r.colours.size())), r.colours)
            << "row " << r.row;
    }

    const ScreenGrid& relisted = keys.screen_at(at_relisting_enter);
    EXPECT_EQ(row_of(relisted, 1), padded(""));
    EXPECT_EQ(row_of(relisted, 2), ADDING_LISTING_TITLE_ROW);
    EXPECT_EQ(colours_of(relisted, 2, 46), colour_runs({{46, 10}}));
    EXPECT_EQ(row_of(relisted, 3), padded(""));
    EXPECT_EQ(row_of(relisted, 4), TOP_BORDER_ROW);
    EXPECT_EQ(row_of(relisted, 5), RELISTING_HEADING_ROW);
    EXPECT_EQ(colours_of(relisted, 5, 73), heading_row_colours());
    EXPECT_EQ(row_of(relisted, 6), SEPARATOR_ROW);
    EXPECT_EQ(row_of(relisted, 7), listing_row(1, two_verbs()[0]));
    EXPECT_EQ(row_of(relisted, 8), listing_row(2, two_verbs()[1]));
    EXPECT_EQ(row_of(relisted, 9),
              padded("  ║    3.  ║         take ║         brát ║         took ║         taken ║"));
    EXPECT_EQ(colours_of(relisted, 9, 73), listing_row_colours());
    EXPECT_EQ(row_of(relisted, 10), BOTTOM_BORDER_ROW);
    EXPECT_EQ(row_of(relisted, 11), ENTER_PROMPT_ROW);
    EXPECT_EQ(colours_of(relisted, 11, 42), colour_runs({{42, 138}}));

    // The fields were stored over the last entry listed: "brát" leaves the "t" of "vidět".
    VerbEntry added = two_verbs()[1];
    // Each form takes 13 bytes: a length and 12 characters. The Czech form starts at byte 13, so
    // "brát" sets the length there and bytes 14 to 17, and byte 18 keeps its old "t". Building the
    // expected record from an empty entry would miss that byte.
    added.store_field(VerbForm::base_form, "take");
    added.store_field(VerbForm::czech_form, "brát"_cp852);
    added.store_field(VerbForm::past_simple, "took");
    added.store_field(VerbForm::past_participle, "taken");
    EXPECT_EQ(added.bytes[13 + 5], 't');
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes(two_verbs()) + record_bytes({added}));

    EXPECT_TRUE(dictionary_file.is_open());
    // Position 3 lies just past the third record: the re-listing has read the file to its end and
    // left it open.
    EXPECT_EQ(dictionary_file.entry_position(), 3);
    EXPECT_EQ(run.entry_number, 3);
    EXPECT_EQ(entry_buffer.bytes, added.bytes);
    EXPECT_EQ(console_grid().colour, 15);
    EXPECT_EQ(run.form_text,
              (std::array<std::string, 4>{"take", std::string("brát"_cp852), "took", "taken"}));
}

// Six Enters before the mark: one ends the name, one answers the listing's prompt and four leave
// the forms empty. The one after the mark leaves the re-listing.
TEST_F(AddVerbScreenTest, FourEmptyLinesToAnEmptyDictionaryMakeEntry1WithEmptyForms) {
    write_dictionary("empty", NO_ENTRIES);
    keys.type(path("empty") + "\n\n\n\n\n\n");
    const auto at_relisting_enter = keys.mark();
    keys.type("\n");
    AddVerbScreen();

    const ScreenGrid& relisted = keys.screen_at(at_relisting_enter);
    EXPECT_EQ(row_of(relisted, 7),
              padded("  ║    1.  ║              ║              ║              ║               ║"));
    EXPECT_EQ(row_of(relisted, 8), BOTTOM_BORDER_ROW);
    // No entry was listed before the add, so there are no older bytes to carry over: four zero
    // lengths and 48 zero characters.
    EXPECT_EQ(file_bytes("empty.slv"), std::string(52, '\0'));
    EXPECT_EQ(run.entry_number, 1);
}

// The 15 typed letters of the Czech form lose their last three. The blanks before "go" and "x"
// count towards the length, and the empty past form is stored with length 0.
TEST_F(AddVerbScreenTest, LongFormsAreCutTo12AndLeadingBlanksAreKept) {
    write_dictionary("verbs", NO_ENTRIES);
    keys.type(path("verbs") + "\n\n  go\nabcdefghijklmno\n\n x\n\n");
    AddVerbScreen();
    EXPECT_EQ(file_bytes("verbs.slv"),
              record_bytes({make_entry("  go", "abcdefghijkl", "", " x")}));
}

// Nineteen entries list without a pause, so two Enters lead to the prompts as in a short
// dictionary. The added one makes twenty, and the re-listing then waits for a key although no
// entry follows: the new header closes at once with the bottom border.
TEST_F(AddVerbScreenTest, TheTwentiethVerbEndsTheReListingWithAPauseAndAFreshHeader) {
    write_dictionary("d", numbered_entries(19));
    keys.type(path("d") + "\n\nb20\nc20\np20\nq20\n");
    const auto at_pause = keys.mark();
    keys.press('x');
    const auto at_enter = keys.mark();
    keys.type("\n");
    AddVerbScreen();

    EXPECT_EQ(row_of(keys.screen_at(at_pause), 23), listing_row(20, numbered_entry(20)));
    EXPECT_EQ(row_of(keys.screen_at(at_pause), 24), PAUSE_ROW);
    const ScreenGrid& shown = keys.screen_at(at_enter);
    EXPECT_EQ(row_of(shown, 19), PAUSE_ROW);
    EXPECT_EQ(row_of(shown, 20), TOP_BORDER_ROW);
    EXPECT_EQ(row_of(shown, 21), PAUSE_HEADING_ROW);
    EXPECT_EQ(row_of(shown, 22), SEPARATOR_ROW);
    EXPECT_EQ(row_of(shown, 23), BOTTOM_BORDER_ROW);
    EXPECT_EQ(row_of(shown, 24), ENTER_PROMPT_ROW);
    // The new forms are as long as those of entry 19, which they overwrite in the buffer, so no
    // leftover byte tells the record from a freshly made one.
    EXPECT_EQ(file_bytes("d.slv"), record_bytes(numbered_entries(20)));
}

// The first "do" is stored over "see" and leaves its last "e" behind. The second pass lists that
// new record last, so the same "e" is in the buffer again and the two records match in all 52
// bytes, not just in their texts.
TEST_F(AddVerbScreenTest, TheSameVerbAddedTwiceGivesTwoEqualEntries) {
    write_dictionary("verbs", two_verbs());
    for (int call = 0; call < 2; ++call) {
        keys.type(path("verbs") + "\n\ndo\ndělat\ndid\ndone\n\n");
        AddVerbScreen();
    }
    const std::string stored = file_bytes("verbs.slv");
    ASSERT_EQ(stored.size(), 4 * 52u);
    EXPECT_EQ(stored.substr(2 * 52, 52), stored.substr(3 * 52, 52));
    // An extra prompt or a missing one in either pass would leave the queue out of step with the
    // screen.
    EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(AddVerbScreenTest, AMissingDictionaryAddsNothingAndAFullDiskKeepsTheOldEntries) {
    const std::string missing = path("missing");
    keys.type(missing + "\n");
    EXPECT_EQ(status_of(AddVerbScreen), 2);
    // Only the 21 characters up to "at " are compared; what the report prints after them is left
    // open.
    EXPECT_EQ(text_of(1, 5, 21), "Runtime error 002 at ");
    EXPECT_FALSE(std::filesystem::exists(missing + ".slv"));

    write_dictionary("verbs", two_verbs());
    // The console is attached anew after the stop, so the rows checked below count from a fresh
    // screen.
    attach_console(keys, tones);
    keys.type(path("verbs") + "\n\ndo\ndělat\ndid\ndone\n");
    // The limit equals the present size of 104 bytes: the two records can still be read, but the
    // third has no room and its write fails.
    limit_file_size(2 * 52);
    EXPECT_EQ(status_of(AddVerbScreen), 101);
    EXPECT_EQ(row_of(16), padded(ADDING_PARTICIPLE_PROMPT + "done"));
    EXPECT_EQ(text_of(1, 17, 21), "Runtime error 101 at ");
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes(two_verbs()));
}

} // namespace
} // namespace morvex::testing
