// What a power cut in the middle of a write can leave, made by the test on the file, and every
// screen reading it afterwards: the listing, a drill, a correction, an addition and morvex-dict's
// export, none of them failing and none changing a byte it did not write.
#include "dictionary_screens.hpp"
#include "drill_session.hpp"
#include "piped_run.hpp"
#include "record_screens.hpp"
#include "screen_steps.hpp"

namespace morvex::e2e {
namespace {

// The disk writes whole sectors; the tenth record of a dictionary, bytes 468 to 519, is split by
// the sector boundary at 512, 44 bytes into it.
constexpr std::size_t SECTOR = 512;
// A tear leaves the tenth record's last 8 bytes, 52 - 44, to the second sector. Nine records must
// stand before it, or the boundary falls elsewhere.
constexpr std::size_t CUT = SECTOR - 9 * ENTRY_SIZE;

// The participle's text runs across the cut, so that a torn record shows it.
const VerbEntry FORGET = testing::make_entry("forget", "zapomenout", "forgot", "forgotten");
const VerbEntry UNDERSTAND =
    testing::make_entry("understand", "rozumět", "understood", "understood");

std::string bytes_of(const VerbEntry& entry) {
    return record_bytes({entry});
}

struct PowerCut {
    const char* what;
    std::string file;
    // The records the file holds by the count rule, the torn one among them when the size
    // reached the disk.
    std::vector<VerbEntry> entries;
};

// Takes the first ENTRY_SIZE bytes as they are, without checking them, so a torn record passes
// through unchanged. The string must hold at least that many, since copy_n does not look for its
// end.
VerbEntry entry_of(const std::string& bytes) {
    VerbEntry entry;
    std::copy_n(bytes.begin(), ENTRY_SIZE, entry.bytes.begin());
    return entry;
}

std::vector<PowerCut> power_cuts() {
    const std::string nine = record_bytes(numbered_entries(9));
    // The size has grown to 520 bytes but the second sector was not written, so the record's last
    // 8 bytes read as zeros.
    const std::string added_torn_size_kept =
        bytes_of(FORGET).substr(0, CUT) + std::string(ENTRY_SIZE - CUT, '\0');
    // New bytes up to the cut, old ones after it: the record starts as FORGET and ends with the
    // last 8 bytes of UNDERSTAND, which it was to replace.
    const std::string corrected_torn =
        bytes_of(FORGET).substr(0, CUT) + bytes_of(UNDERSTAND).substr(CUT);
    std::vector<VerbEntry> nine_and_torn_add = numbered_entries(9);
    nine_and_torn_add.push_back(entry_of(added_torn_size_kept));
    std::vector<VerbEntry> nine_and_torn_correction = numbered_entries(9);
    nine_and_torn_correction.push_back(entry_of(corrected_torn));
    // Only whole records count: 512 bytes hold nine with 44 left over, so the first case expects
    // no tenth entry, while 520 bytes hold ten, the torn one included.
    return {
        {"an added record's first sector written, the size not grown past it",
         nine + bytes_of(FORGET).substr(0, CUT), numbered_entries(9)},
        {"an added record's size written, its second sector not", nine + added_torn_size_kept,
         nine_and_torn_add},
        {"a corrected record's first sector written, its second not", nine + corrected_torn,
         nine_and_torn_correction},
    };
}

::testing::AssertionResult listed_whole(PtySession& session,
                                        const std::vector<VerbEntry>& entries) {
    // Starts and ends at the menu. No pause is answered on the way, so the entries must fit on one
    // page.
    session.send("s");
    if (auto asked = session.wait_for(text_at(1, 4, testing::LISTING_NAME_PROMPT)); !asked)
        return asked;
    session.send("verbs\r");
    if (auto shown = session.wait_for(listing_footer_shown()); !shown) return shown;
    const int first_row = 8;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const int row = first_row + static_cast<int>(k);
        const std::string expected = testing::listing_row(static_cast<int>(k) + 1, entries[k]);
        if (session.row_text(row) != expected)
            return ::testing::AssertionFailure() << "row " << row << " shows\n"
                                                 << session.row_text(row) << "\ninstead of\n"
                                                 << expected;
    }
    // With nine entries the border belongs on row 17, with ten on row 18. The 44 leftover bytes,
    // if listed as a tenth entry, would take row 17 and be caught here.
    const int border = first_row + static_cast<int>(entries.size());
    if (session.row_text(border) != testing::BOTTOM_BORDER_ROW)
        return ::testing::AssertionFailure() << "row " << border << " is not the bottom border";
    session.send("\r");
    return session.wait_for(menu_shown());
}

// Three questions, each answered wrong with three empty lines, then back to the menu.
::testing::AssertionResult drilled(PtySession& session) {
    if (auto started = start_drill(session, "b", "verbs"); !started) return started;
    for (int question = 1;; ++question) {
        session.send("\r\r\r");
        if (auto judged = session.wait_for(shown_in_some_row(1, "Pro návrat do hlavního menu"));
            !judged)
            return judged;
        if (question == 3) break;
        session.send(" ");
        // Without this wait the next pass could match the prompt of the verdict just left and run
        // ahead of the program.
        if (auto next = session.wait_for(question_shown()); !next) return next;
    }
    session.send("m");
    return session.wait_for(menu_shown());
}

TEST(PowerCutTest, EveryScreenReadsWhatACutLeftAndWritesOnlyItsOwnRecord) {
    for (const PowerCut& cut : power_cuts()) {
        SCOPED_TRACE(cut.what);
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        const std::filesystem::path dictionary = session.working_directory() / "verbs.slv";
        const std::size_t whole = cut.entries.size();

        write_file(dictionary, cut.file);
        EXPECT_TRUE(listed_whole(session, cut.entries));
        EXPECT_EQ(file_bytes(dictionary), cut.file) << "the listing";

        EXPECT_TRUE(drilled(session));
        EXPECT_EQ(file_bytes(dictionary), cut.file) << "the drill";

        ASSERT_TRUE(open_correcting(session, "verbs"));
        // The ninth record lies right before the torn one, in bytes 416 to 467, so a write that
        // ran too far would show in the comparison.
        session.send("9\r");
        ASSERT_TRUE(session.wait_for(shown_in_some_row(1, testing::CORRECTING_BASE_PROMPT)));
        // Only the base form is typed; the three empty lines keep the other forms, as the expected
        // record has them.
        session.send("new\r\r\r\r");
        ASSERT_TRUE(back_from_correcting(session));
        VerbEntry corrected = numbered_entry(9);
        corrected.store_field(VerbForm::base_form, "new");
        std::string expected = cut.file;
        expected.replace(8 * ENTRY_SIZE, ENTRY_SIZE, bytes_of(corrected));
        EXPECT_EQ(file_bytes(dictionary), expected) << "the correction";

        // Puts the cut back, so that the addition meets it and not the corrected file.
        write_file(dictionary, cut.file);
        ASSERT_TRUE(open_adding(session, "verbs"));
        session.send(typed_forms("go", "jít", "went", "gone"));
        ASSERT_TRUE(back_from_adding(session));
        const std::string added = file_bytes(dictionary);
        // From 512 bytes the file grows to 520, the new record written over the 44 left over; from
        // 520 it grows to 572, behind the torn one. The lines below cut the string at this place,
        // so a wrong size ends the test.
        ASSERT_EQ(added.size(), (whole + 1) * ENTRY_SIZE) << "the addition takes the next place";
        EXPECT_EQ(added.substr(0, whole * ENTRY_SIZE), cut.file.substr(0, whole * ENTRY_SIZE));
        const VerbEntry go = entry_of(added.substr(whole * ENTRY_SIZE));
        EXPECT_EQ(go.field(VerbForm::base_form), "go");
        EXPECT_EQ(go.field(VerbForm::czech_form), JIT_852);
        EXPECT_EQ(go.field(VerbForm::past_simple), "went");
        EXPECT_EQ(go.field(VerbForm::past_participle), "gone");

        write_file(dictionary, cut.file);
        Launch export_launch;
        export_launch.command = {MORVEX_DICT_BINARY, "export", "verbs.slv"};
        export_launch.working_directory = session.working_directory();
        const PipedRun exported = run_without_terminal(export_launch);
        EXPECT_EQ(exported.status, ExitStatus::code(0)) << exported.standard_error;
        // One line for each record by the count rule, 9 or 10: the leftover bytes get none, and
        // the torn record still gets its own.
        EXPECT_EQ(
            std::count(exported.standard_output.begin(), exported.standard_output.end(), '\n'),
            static_cast<std::ptrdiff_t>(whole));

        // The same run has gone through the listing, the drill, the correction and the addition,
        // so status 0 here also shows that none of them ended it.
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    }
}

} // namespace
} // namespace morvex::e2e
