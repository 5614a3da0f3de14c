// Creating a dictionary: the screen cell for cell, the records written, counts and stops.
#include "run/run_state.hpp"
#include "dictionary/create_dictionary_screen.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using CreateDictionaryScreenTest = HeadlessTest;

// Enter at each of the four prompts of `count` entries.
std::string empty_entries(int count) {
    // The cast comes after the multiplication, which stays well inside an int: the largest count
    // used here, 65535, gives 262140 Enters.
    return std::string(static_cast<std::size_t>(4 * count), '\n');
}

TEST_F(CreateDictionaryScreenTest, AsksNameCountAndFormsInTheirColoursAndWritesEachEntry) {
    const std::string typed = path("new");
    keys.type(typed + "\n2\ngo\njít\nwent\ngone\nbe\nbýt\nwas\nbeen\n");
    const auto at_enter = keys.mark();
    keys.type("\n");
    // A value from an earlier screen: the check for 2 at the end shows that it is overwritten once
    // entries are written.
    run.entry_number = 9;
    CreateDictionaryScreen();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    const int typed_length = static_cast<int>(typed.size());
    EXPECT_EQ(row_of(shown, 1), padded(""));
    EXPECT_EQ(row_of(shown, 2), CREATING_TITLE_ROW);
    // Index 26 is the 27th cell of the title.
    EXPECT_EQ(colours_of(shown, 2, 51)[26], 10);
    EXPECT_EQ(row_of(shown, 3), padded(""));
    EXPECT_EQ(row_of(shown, 4), padded(CREATING_NAME_PROMPT + typed));
    // The prompt's three runs add up to 44 + 5 + 7 = 56 cells, and the typed path follows. Its
    // length depends on the test's directory, so it is measured and not written as a number.
    EXPECT_EQ(colours_of(shown, 4, 56 + typed_length),
              colour_runs({{44, 12}, {5, 14}, {7, 12}, {typed_length, 14}}));
    EXPECT_EQ(row_of(shown, 5), padded(""));
    EXPECT_EQ(row_of(shown, 6), padded(COUNT_PROMPT + "2"));
    EXPECT_EQ(colours_of(shown, 6, 37), colour_runs({{36, 15}, {1, 14}}));
    const struct {
        int row;
        std::string text;
        std::vector<std::uint8_t> colours;
    } rows[] = {
        {7, "", {}},
        {8, " 1. Zadej zakladni tvar : go", colour_runs({{3, 14}, {23, 15}, {2, 9}})},
        {9, "    Zadej český tvar : jít", colour_runs({{23, 15}, {3, 11}})},
        {10, "    Zadej minulý čas : went", colour_runs({{23, 15}, {4, 3}})},
        {11, "    Zadej předpřítomný čas : gone", colour_runs({{29, 15}, {4, 13}})},
        {12, "", {}},
        {13, " 2. Zadej zakladni tvar : be", colour_runs({{3, 14}, {23, 15}, {2, 9}})},
        {14, "    Zadej český tvar : být", colour_runs({{23, 15}, {3, 11}})},
        {15, "    Zadej minulý čas : was", colour_runs({{23, 15}, {3, 3}})},
        {16, "    Zadej předpřítomný čas : been", colour_runs({{29, 15}, {4, 13}})},
        {17, "", {}},
        {18, "Počet slovíček ve slovníku : 2", colour_runs({{29, 6}, {1, 14}})},
    };
    // Rows with no runs ask for zero colours, so only their blank text is checked.
    for (const auto& r : rows) {
        EXPECT_EQ(row_of(shown, r.row), padded(r.text)) << "row " << r.row;
        EXPECT_EQ(colours_of(shown, r.row, static_cast<int>(r.colours.size())), r.colours)
            << "row " << r.row;
    }
    EXPECT_EQ(shown.row, 19);

    // "was" is shorter than the "went" before it: the buffer's "t" stays behind it.
    VerbEntry second = make_entry("be", "být", "wast", "been");
    // `make_entry` puts "wast" into bytes 27 to 30 with length 4; setting the length at byte 26 to
    // 3 leaves "was" with the "t" behind it. The other forms of the second entry are as long as
    // those they overwrite and leave nothing.
    second.bytes[26] = 3;
    EXPECT_EQ(file_bytes("new.slv"),
              record_bytes({make_entry("go", "jít", "went", "gone"), second}));
    // The file is closed here, unlike after adding or correcting, where it stays open.
    EXPECT_FALSE(dictionary_file.is_open());
    EXPECT_EQ(console_grid().colour, 15);
    EXPECT_EQ(run.entry_number, 2);
    EXPECT_EQ(run.typed_name, typed);
    EXPECT_EQ(run.dictionary_path, typed + ".slv");
}

// The file is emptied although no record is written. With no entry to count, the entry number
// keeps the 9 set below.
TEST_F(CreateDictionaryScreenTest, ACountOf0EmptiesAnExistingDictionaryAndAsksNoEntry) {
    write_dictionary("old", numbered_entries(3));
    run.entry_number = 9;
    keys.type(path("old") + "\n0\n");
    const auto at_enter = keys.mark();
    keys.type("\n");
    CreateDictionaryScreen();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    EXPECT_EQ(row_of(shown, 7), padded(""));
    EXPECT_EQ(row_of(shown, 8), padded("Počet slovíček ve slovníku : 0"));
    EXPECT_EQ(file_bytes("old.slv"), "");
    EXPECT_EQ(run.entry_number, 9);
}

TEST_F(CreateDictionaryScreenTest, EnterAloneAtTheCountPromptKeepsItWaiting) {
    // After the name come an empty line, a line of two blanks and then the "1"; the last four
    // Enters are the entry's forms.
    keys.type(path("new") + "\n\n  \n1\n\n\n\n\n");
    const auto at_enter = keys.mark();
    keys.type("\n");
    CreateDictionaryScreen();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    EXPECT_EQ(row_of(shown, 6), padded(COUNT_PROMPT));
    // The waiting prompt is not printed again. Each line typed moves down a row, so the count ends
    // up on row 8 and the first entry starts on row 10 instead of 8.
    EXPECT_EQ(row_of(shown, 7), padded("  "));
    EXPECT_EQ(colours_of(shown, 7, 2), colour_runs({{2, 14}}));
    EXPECT_EQ(row_of(shown, 8), padded("1"));
    EXPECT_EQ(row_of(shown, 9), padded(""));
    EXPECT_EQ(row_of(shown, 10), padded(" 1. Zadej zakladni tvar : "));
    EXPECT_EQ(file_bytes("new.slv"), record_bytes({VerbEntry{}}));
}

// The count wraps as an unsigned 16-bit number: 65536 - 1 = 65535. That is also the largest such
// number, so the test shows that the entries end there and the counter does not start again from
// 0.
TEST_F(CreateDictionaryScreenTest, ATypedMinusOneAsksFor65535Entries) {
    keys.type(path("big") + "\n-1\n" + empty_entries(65535));
    const auto at_enter = keys.mark();
    keys.type("\n");
    CreateDictionaryScreen();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    // An entry takes five rows, four prompts and a blank one. The last fills rows 19 to 23 of the
    // scrolled screen, which leaves row 24 for the total.
    EXPECT_EQ(row_of(shown, 19), padded("65535. Zadej zakladni tvar : "));
    EXPECT_EQ(row_of(shown, 24), padded("Počet slovíček ve slovníku : 65535"));
    EXPECT_EQ(file_bytes("big.slv"), std::string(65535 * 52, '\0'));
    EXPECT_EQ(run.entry_number, 65535);
}

// Numbers are set right in two places: " 1.", "99.". A third digit does not fit, so it moves the
// rest of that line by one column, while the other three prompts keep their four blanks.
TEST_F(CreateDictionaryScreenTest, Entry100ShiftsItsFirstPromptOneColumnRight) {
    keys.type(path("new") + "\n100\n" + empty_entries(100));
    const auto at_enter = keys.mark();
    keys.type("\n");
    CreateDictionaryScreen();

    const ScreenGrid& shown = keys.screen_at(at_enter);
    EXPECT_EQ(row_of(shown, 14), padded("99. Zadej zakladni tvar : "));
    EXPECT_EQ(row_of(shown, 15), padded("    Zadej český tvar : "));
    EXPECT_EQ(row_of(shown, 19), padded("100. Zadej zakladni tvar : "));
    EXPECT_EQ(colours_of(shown, 19, 6), colour_runs({{4, 14}, {2, 15}}));
    EXPECT_EQ(row_of(shown, 24), padded("Počet slovíček ve slovníku : 100"));
}

// The cut to 12 happens when the form is stored, not while it is typed, so the screen still shows
// the 15 letters.
TEST_F(CreateDictionaryScreenTest, OfALongFormTheFirst12CharactersAreStoredAndAllAreShown) {
    keys.type(path("new") + "\n1\nabcdefghijklmno\n\n\n\n");
    const auto at_enter = keys.mark();
    keys.type("\n");
    CreateDictionaryScreen();

    EXPECT_EQ(row_of(keys.screen_at(at_enter), 8),
              padded(" 1. Zadej zakladni tvar : abcdefghijklmno"));
    EXPECT_EQ(file_bytes("new.slv"), record_bytes({make_entry("abcdefghijkl", "", "", "")}));
}

// The cases stop at the name, at the count and at the third entry's write. `records` is the number
// of empty records the file must hold afterwards.
TEST_F(CreateDictionaryScreenTest, FailuresEndTheRunWhereTheyHappen) {
    write_dictionary("old", numbered_entries(3));
    const struct {
        std::string script;
        // not used
        int error;
        int report_row;
        std::string file;
        std::size_t records;
    } cases[] = {
        {path("x/n") + "\n", 3, 5, "", 0},
        {path("old") + "\n12ab\n", 106, 7, "old.slv", 0},
        {path("new") + "\n3\n" + empty_entries(3), 101, 22, "new.slv", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.substr(0, c.script.find('\n')));
        // A fresh console for each case, as the report rows count from the top of an unused
        // screen.
        attach_console(keys, tones);
        keys.type(c.script);
        // Room for exactly two records of 52 bytes, so the third write fails. Its prompts fill
        // rows 18 to 21, which puts the report on row 22.
        if (c.error == 101) limit_file_size(2 * 52);
        EXPECT_EQ(status_of(CreateDictionaryScreen), c.error);
        // Lifted again at once, so that the limit does not reach the next case.
        limit_file_size(RLIM_INFINITY);
        char report[32];
        std::snprintf(report, sizeof report, "Runtime error %03d at ", c.error);
        EXPECT_EQ(text_of(1, c.report_row, 21), report);
        EXPECT_EQ(row_of(c.report_row + 1), padded(""));
        EXPECT_EQ(row_of(4),
                  padded(CREATING_NAME_PROMPT + c.script.substr(0, c.script.find('\n'))));
        if (!c.file.empty()) {
            // For "old" this expects an empty file: its three entries are gone although the count
            // was refused, because the file is emptied before the count is read. For "new" the two
            // records written before the failure remain.
            EXPECT_EQ(file_bytes(c.file), std::string(c.records * 52, '\0'));
        }
        // A stop leaves the run's state as it was at that moment; the next case must not start
        // from it.
        reset_run();
    }
}

} // namespace
} // namespace morvex::testing
