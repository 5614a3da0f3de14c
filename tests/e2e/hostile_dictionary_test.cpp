// Dictionaries nobody typed: every byte value in every text and length byte, terminal control
// sequences in the forms, a remainder behind the last record, an empty file and one of more
// records than entries are counted. Every screen shows them as glyphs inside their fields; none
// of their bytes rings, retitles, recolours or redraws the terminal.
#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

using morvex::testing::BOTTOM_BORDER_ROW;
using morvex::testing::PAUSE_ROW;
using morvex::testing::record_bytes;

// Each byte position gets its value from the record number modulo 256, so a shorter run of records
// would leave some values untried at every position.
constexpr int RECORDS_OF_EVERY_BYTE = 256;

// Across the records each text byte and each length byte takes all 256 values.
VerbEntry entry_of_every_byte(int record) {
    // Record 200 has the length bytes 200, 8, 72 and 136 (200 + 64 is 264, which wraps to 8), so
    // lengths inside the 12 text bytes and far beyond them meet in one record. Its text bytes run
    // on from one form to the next: 200 to 211, 212 to 223, 224 to 235 and 236 to 247.
    VerbEntry entry;
    for (VerbForm form : VERB_FORMS) {
        const int f = static_cast<int>(form_index(form));
        const std::size_t start = form_index(form) * FIELD_SIZE;
        // The cast keeps the low eight bits, which is what lets a sum above 255 start again from
        // 0.
        entry.bytes[start] = static_cast<std::uint8_t>(record + 64 * f);
        for (int i = 0; i < 12; ++i)
            entry.bytes[start + 1 + i] = static_cast<std::uint8_t>(record + 12 * f + i);
    }
    return entry;
}

// The forms come as views because a view carries its own length: a text with a zero byte in it
// arrives whole if the caller gives the length, as the sequences below do with 12. A plain literal
// ends at its first zero byte.
VerbEntry raw_entry(std::string_view base, std::string_view czech, std::string_view past,
                    std::string_view participle) {
    VerbEntry entry;
    entry.store_field(VerbForm::base_form, base);
    entry.store_field(VerbForm::czech_form, czech);
    entry.store_field(VerbForm::past_simple, past);
    entry.store_field(VerbForm::past_participle, participle);
    return entry;
}

// A title, a bell, colours, a clear, a reset, a screen fill, a line-drawing set, cursor moves and
// an answerback request, each 12 bytes.
const VerbEntry CONTROL_SEQUENCES =
    raw_entry(std::string_view("\x1b]0;pwned\x07\x1b[", 12),
              std::string_view("\x1b[2J\x1b[31m\x1b"
                               "c\x07",
                               12),
              std::string_view("\x08\x08\x08\n\r\f\0\x7f\x9b"
                               "2J\x18",
                               12),
              std::string_view("\x0e\x0f\x1b(0qq\x1b#8\x05\x1b[", 12));

// The cells of the four forms on a listing row, each in its form's colour.
::testing::AssertionResult forms_in_their_colours(const Screen& screen, int row) {
    // Column ranges are inclusive. The first three cover the 12 columns of a field, the last one
    // 13. A colour sequence let through from one form would show in the cells after it.
    const std::array<ColourRun, 4> runs = {ColourRun{14, 25, 9}, ColourRun{29, 40, 11},
                                           ColourRun{44, 55, 3}, ColourRun{59, 71, 13}};
    // Stops at the first cell in a wrong colour and hands back that cell's own result, so the
    // failure message is about it.
    for (const ColourRun& run : runs)
        if (::testing::AssertionResult coloured = in_colour(screen, row, run); !coloured)
            return coloured;
    return ::testing::AssertionSuccess();
}

// The session already stands at the menu when a test body begins, so a dictionary has to be
// written before its name is typed, not before the program starts.
class HostileDictionaryTest : public MorvexTest {
  protected:
    std::filesystem::path dictionary(std::string_view name) const {
        return session.working_directory() / (std::string(name) + ".slv");
    }

    // Waits for the first rows of a listing that ends at its footer.
    ::testing::AssertionResult list(std::string_view name) {
        // Must be called at the menu. The name is sent only once its prompt is on the screen, and
        // a listing long enough to pause would never reach the footer here, since no key is sent
        // to carry it on.
        session.send("s");
        if (auto shown = session.wait_for(text_at(1, 4, "Zadej název slovníku")); !shown)
            return shown;
        session.send(std::string(name) + "\r");
        return session.wait_for(listing_footer_shown());
    }

    // Checks only what leaves no mark in the cells. Bytes that recolour, clear or move the cursor
    // are caught by the comparisons of row texts and colours, so a test needs both.
    void expect_terminal_untouched() {
        EXPECT_EQ(session.screen().bells(), 0);
        EXPECT_EQ(session.screen().title_changes(), 0);
    }
};

TEST_F(HostileDictionaryTest, EveryByteInEveryTextAndLengthByteIsListedInsideItsField) {
    std::vector<VerbEntry> entries;
    // Records are numbered from 0 here and entries from 1 on the screen, hence the `number - 1` in
    // the lookups below.
    for (int record = 0; record < RECORDS_OF_EVERY_BYTE; ++record)
        entries.push_back(entry_of_every_byte(record));
    write_file(dictionary("every"), record_bytes(entries));

    session.send("s");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
    session.send("every\r");
    // The listing pauses after entries 20, 40 and so on to 220, eleven times, and then runs to its
    // end without stopping.
    for (int last = 20; last <= 220; last += 20) {
        SCOPED_TRACE("pause after row " + std::to_string(last));
        ASSERT_TRUE(session.wait_for(text_at(1, 24, PAUSE_ROW)));
        for (int row = 4; row <= 23; ++row) {
            // A page's last entry stands on row 23: at the first pause row 4 holds 20 - 23 + 4 = 1
            // and row 23 holds 20; at the last pause they hold 201 and 220.
            const int number = last - 23 + row;
            EXPECT_EQ(session.row_text(row), listing_row(number, entries[number - 1])) << row;
            EXPECT_TRUE(forms_in_their_colours(session.screen(), row));
        }
        expect_terminal_untouched();
        session.send(" ");
    }
    ASSERT_TRUE(session.wait_for(listing_footer_shown()));
    EXPECT_EQ(session.row_text(23), BOTTOM_BORDER_ROW);
    for (int row = 1; row <= 22; ++row) {
        // The 36 entries after the last pause scroll past, and the final screen keeps 22 of them:
        // row 1 holds 256 - 22 + 1 = 235 and row 22 holds 256.
        const int number = RECORDS_OF_EVERY_BYTE - 22 + row;
        EXPECT_EQ(session.row_text(row), listing_row(number, entries[number - 1])) << row;
        EXPECT_TRUE(forms_in_their_colours(session.screen(), row));
    }
    expect_terminal_untouched();
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));
}

TEST_F(HostileDictionaryTest, ControlSequencesShowAsGlyphsOnTheListingAndTheCorrection) {
    const std::string original = record_bytes({CONTROL_SEQUENCES});
    write_file(dictionary("codes"), original);
    const std::string row = listing_row(1, CONTROL_SEQUENCES);
    // Compares the helper's row with glyphs spelled out by hand, so that the expected rows do not
    // rest on `listing_row` alone. Position 0 means the row begins with them: the escape byte
    // shows as an arrow and the bell as a dot, and the 12 bytes fill 12 columns.
    ASSERT_EQ(row.find("  ║    1.  ║ ←]0;pwned•←[ ║ "), 0u) << row;

    ASSERT_TRUE(list("codes"));
    EXPECT_EQ(session.row_text(8), row);
    EXPECT_EQ(session.row_text(9), BOTTOM_BORDER_ROW);
    EXPECT_TRUE(forms_in_their_colours(session.screen(), 8));
    expect_terminal_untouched();
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));

    // Correcting it with Enter alone at every prompt writes the record back byte for byte.
    session.send("o");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
    session.send("codes\r");
    ASSERT_TRUE(session.wait_for(listing_footer_shown()));
    session.send("\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 12, "Zadej pořadí slovíčka")));
    session.send("1\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 19, "Zadej nový zakladní tvar")));
    // The entry to be corrected is shown again above the prompt, a second place where its bytes
    // reach the screen.
    EXPECT_EQ(session.row_text(17), row);
    EXPECT_TRUE(forms_in_their_colours(session.screen(), 17));
    session.send("\r\r\r\r");
    // The list drawn after a correction stands one row higher than the plain listing: its only
    // entry is on row 7, not 8. The cursor's row is asked for along with the footer, so that a
    // footer elsewhere on the screen does not end the wait.
    ASSERT_TRUE(session.wait_for([](const Screen& screen) {
        return listing_footer_shown()(screen) && screen.cursor().row == 10;
    }));
    EXPECT_EQ(session.row_text(7), row);
    session.send("\r");
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Pokračovat v opravování (a/n) ?")));
    session.send("n");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    // The comparison covers the length bytes and the zero byte inside the third form as well,
    // neither of which a screen row could prove unchanged.
    EXPECT_EQ(file_bytes(dictionary("codes")), original);
    expect_terminal_untouched();
}

TEST_F(HostileDictionaryTest, ControlSequencesShowAsGlyphsInTheDrillAndItsRightForms) {
    write_file(dictionary("codes"), record_bytes({CONTROL_SEQUENCES}));
    session.send("b");
    ASSERT_TRUE(session.wait_for(text_at(1, 25, "Zadej název slovníku")));
    session.send("codes\r");
    // The base form is the one given, so the cursor waits in the second cell, at column 24 of the
    // answer row.
    ASSERT_TRUE(session.wait_for(cursor_at(24, 15)));
    const std::vector<std::string> question = frame_of(session.screen());
    // Twelve glyphs and two blanks. The base form ends in an unfinished escape sequence, which
    // would swallow the program's next output if it reached the terminal as it is.
    EXPECT_EQ(session.text(8, 15, 14), shown_field(CONTROL_SEQUENCES, VerbForm::base_form) + "  ");
    EXPECT_TRUE(in_colour(session.screen(), 15, ColourRun{8, 19, 9}));
    EXPECT_EQ(session.text(1, 16, 7), "     ╚═") << "the border below the cell stays";

    // Three answers, one for each form not given, and all wrong: only a wrong answer brings up the
    // table of right forms, where the other three forms of the record are first shown.
    session.send("x\ry\rz\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 24, "Pro návrat do hlavního menu")));
    const auto shown = [](VerbForm form) { return shown_field(CONTROL_SEQUENCES, form); };
    EXPECT_EQ(
        session.row_text(22),
        testing::right_forms_row({shown(VerbForm::base_form), shown(VerbForm::czech_form),
                                  shown(VerbForm::past_simple), shown(VerbForm::past_participle)}));
    // Taken after the verdict to be held against the frame of the question. Only the first 14 rows
    // are compared, since the answers and the verdict change the rows below.
    const std::vector<std::string> verdict = frame_of(session.screen());
    EXPECT_EQ(std::vector<std::string>(question.begin(), question.begin() + 14),
              std::vector<std::string>(verdict.begin(), verdict.begin() + 14))
        << "the banner and the grid above the answers are as they were drawn";
    // No bell is expected even though a verdict has just been given, so a verdict that rang the
    // terminal would fail here too.
    expect_terminal_untouched();
    session.send("m");
    ASSERT_TRUE(session.wait_for(menu_shown()));
}

// Types a verb on the adding screen of the dictionary and waits for the list of it afterwards.
::testing::AssertionResult add_verb(PtySession& session, std::string_view name,
                                    std::string_view forms) {
    // Must be called at the menu. `forms` holds all four forms, each ended by its own Enter. The
    // dictionary must be short enough for its list to show without a pause.
    session.send("p");
    if (auto shown = session.wait_for(text_at(1, 4, "Zadej název slovníku")); !shown) return shown;
    session.send(std::string(name) + "\r");
    if (auto shown = session.wait_for(listing_footer_shown()); !shown) return shown;
    session.send("\r");
    if (auto shown = session.wait_for(shown_in_some_row(1, "Zadej nový základní tvar : ")); !shown)
        return shown;
    session.send(forms);
    // A footer was already shown before the typing, so the heading on row 2 is asked for too. A
    // list long enough to scroll would move that heading away.
    return session.wait_for([](const Screen& screen) {
        return text_at(30, 2, "Výpis ze slovniku")(screen) && listing_footer_shown()(screen);
    });
}

// The í is one byte, 0xA1, in a record, while the tests type it as UTF-8; comparing the file with
// this entry therefore checks the conversion as well.
const VerbEntry GO = raw_entry("go", "j\xA1t", "went", "gone");

TEST_F(HostileDictionaryTest, AnEmptyFileListsNoRowAndTakesAVerbAsEntry1) {
    write_file(dictionary("empty"), "");
    ASSERT_TRUE(list("empty"));
    // With no entry the bottom border takes the row where entry 1 would stand.
    EXPECT_EQ(session.row_text(8), BOTTOM_BORDER_ROW);
    EXPECT_EQ(session.cursor().row, 10);
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));

    ASSERT_TRUE(add_verb(session, "empty", "go\rjít\rwent\rgone\r"));
    EXPECT_EQ(session.row_text(7), listing_row(1, GO));
    EXPECT_EQ(session.row_text(8), BOTTOM_BORDER_ROW);
    EXPECT_EQ(file_bytes(dictionary("empty")), record_bytes({GO}));
}

// A FIFO in the journal's place, as another user of a shared folder can make one: the add goes
// through without it, and the run ends by naming it below the last frame.
TEST_F(HostileDictionaryTest, AJournalThatIsAFifoIsNamedAfterTheRunAndNeverBlocksAnAdd) {
    write_file(dictionary("shared"), "");
    const std::filesystem::path journal = session.working_directory() / "shared.slv-journal";
    // Opening a FIFO for reading or writing alone normally waits for the other end, and nothing
    // here opens one. A program caught in that wait would never draw the list `add_verb` waits
    // for.
    ASSERT_EQ(::mkfifo(journal.c_str(), 0666), 0);
    ASSERT_TRUE(add_verb(session, "shared", "go\rjít\rwent\rgone\r"));
    EXPECT_EQ(file_bytes(dictionary("shared")), record_bytes({GO}));
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    // The message is longer than the 80 columns of a row, so the rows are joined with nothing
    // between them to make it searchable across the wrap.
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += session.row_text(row);
    EXPECT_NE(shown.find("morvex: shared.slv-journal is a FIFO, a socket or a device, not a "
                         "journal: morvex left it alone and used shared.slv without a journal"),
              std::string::npos)
        << shown;
}

// Two records, one of every kind of control sequence, and 1 to 51 bytes behind them.
class RemainderTest : public HostileDictionaryTest, public ::testing::WithParamInterface<int> {};

TEST_P(RemainderTest, IsNeverShownAndAVerbAddedTakesItsPlace) {
    // Two whole records take 104 bytes. With a remainder of 5 the file has 109, still two entries,
    // and the added verb must go to offset 104, leaving 156 bytes; put at the end of the file it
    // would leave 161.
    const std::vector<VerbEntry> records = {CONTROL_SEQUENCES, entry_of_every_byte(200)};
    std::string remainder;
    for (int i = 0; i < GetParam(); ++i) remainder += "\x1b\x07\x0d\x0a"[i % 4];
    write_file(dictionary("tail"), record_bytes(records) + remainder);

    ASSERT_TRUE(add_verb(session, "tail", "go\rjít\rwent\rgone\r"));
    EXPECT_EQ(session.row_text(7), listing_row(1, records[0]));
    EXPECT_EQ(session.row_text(8), listing_row(2, records[1]));
    const std::string bytes = file_bytes(dictionary("tail"));
    // Has to stop the test when it fails: the copy below fills a single 52-byte record and relies
    // on exactly that many bytes being left after the first two.
    ASSERT_EQ(bytes.size(), 3 * ENTRY_SIZE) << "the new record is written over the remainder";
    EXPECT_EQ(bytes.substr(0, 2 * ENTRY_SIZE), record_bytes(records));
    VerbEntry added;
    std::copy(bytes.begin() + 2 * ENTRY_SIZE, bytes.end(), added.bytes.begin());
    for (VerbForm form : VERB_FORMS) EXPECT_EQ(added.field(form), GO.field(form));
    // The expected row is built from the bytes read back, not from `GO`, so the screen is checked
    // against what the file really holds.
    EXPECT_EQ(session.row_text(9), listing_row(3, added));
    EXPECT_EQ(session.row_text(10), BOTTOM_BORDER_ROW);
    expect_terminal_untouched();
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));
}

// The upper bound is left out, so the lengths are 1 to 51; 52 bytes would make a third whole
// record. Any remainder is thus shorter than the record written over it.
INSTANTIATE_TEST_SUITE_P(OfEveryLength, RemainderTest, ::testing::Range(1, 52));

// 70000 records, all zero but the first and the last two of the 65535 counted and one behind them.
TEST_F(HostileDictionaryTest, AFileOfMoreRecordsThanEntriesIsListedCorrectedAndDrilled) {
    const std::filesystem::path path = dictionary("huge");
    {
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        // Growing the file this way fills it with zeros, so only the four records that matter need
        // writing.
        ASSERT_EQ(::ftruncate(descriptor, off_t{70000} * ENTRY_SIZE), 0);
        // Takes record numbers from 0: record 65534 is entry 65535 on the screen, and record 65535
        // is the first one past the count. The offset is computed in `off_t`, and a short write
        // fails the comparison with 52.
        const auto put = [descriptor](off_t record, const VerbEntry& entry) {
            return ::pwrite(descriptor, entry.bytes.data(), ENTRY_SIZE, record * ENTRY_SIZE);
        };
        ASSERT_EQ(put(0, GO), 52);
        ASSERT_EQ(put(65533, entry_of_every_byte(1)), 52);
        ASSERT_EQ(put(65534, CONTROL_SEQUENCES), 52);
        ASSERT_EQ(put(65535, entry_of_every_byte(2)), 52);
        ::close(descriptor);
    }

    session.send("s");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
    session.send("huge\r");
    for (int last = 20; last <= 220; last += 20) {
        // Waits for the page's last entry by its number, which differs from page to page, while
        // the pause line reads the same on each.
        ASSERT_TRUE(session.wait_for(text_at(1, 23, listing_row(last, VerbEntry{})))) << last;
        session.send(" ");
    }
    ASSERT_TRUE(session.wait_for(listing_footer_shown()));
    EXPECT_EQ(session.row_text(21), listing_row(65534, entry_of_every_byte(1)));
    EXPECT_EQ(session.row_text(22), listing_row(65535, CONTROL_SEQUENCES));
    EXPECT_EQ(session.row_text(23), BOTTOM_BORDER_ROW) << "record 65536 is not an entry";
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));

    // The last entry corrected in place; the file keeps its size.
    session.send("o");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
    session.send("huge\r");
    // The same eleven pauses come before the list runs on to entry 65535, and once more when it is
    // drawn again after the correction.
    for (int pause = 0; pause < 11; ++pause) {
        ASSERT_TRUE(session.wait_for(text_at(1, 24, PAUSE_ROW))) << pause;
        session.send(" ");
    }
    ASSERT_TRUE(session.wait_for(listing_footer_shown()));
    session.send("\r");
    // The long list has filled the screen, so the prompt is on the last row and not on row 12 as
    // after a list of one entry.
    ASSERT_TRUE(session.wait_for(text_at(1, 25, "Zadej pořadí slovíčka")));
    session.send("65535\r");
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Zadej nový zakladní tvar")));
    // Only the base form is typed; Enter alone keeps each of the other three.
    session.send("last\r\r\r\r");
    for (int pause = 0; pause < 11; ++pause) {
        ASSERT_TRUE(session.wait_for(text_at(1, 24, PAUSE_ROW))) << pause;
        session.send(" ");
    }
    VerbEntry corrected = CONTROL_SEQUENCES;
    corrected.store_field(VerbForm::base_form, "last");
    ASSERT_TRUE(session.wait_for(listing_footer_shown()));
    EXPECT_EQ(session.row_text(22), listing_row(65535, corrected));
    session.send("\r");
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Pokračovat v opravování (a/n) ?")));
    session.send("n");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    EXPECT_EQ(std::filesystem::file_size(path), 70000 * ENTRY_SIZE);
    const std::string bytes = file_bytes(path);
    // Entry 65535 starts at 65534 * 52 = 3407768. The record right behind it is compared too, to
    // show that the correction did not run over or land one record late.
    EXPECT_EQ(bytes.substr(65534 * ENTRY_SIZE, ENTRY_SIZE), record_bytes({corrected}));
    EXPECT_EQ(bytes.substr(65535 * ENTRY_SIZE, ENTRY_SIZE), record_bytes({entry_of_every_byte(2)}));

    // A drill draws among the 65535 entries; nearly all are empty, and any verdict will do.
    session.send("b");
    ASSERT_TRUE(session.wait_for(text_at(1, 25, "Zadej název slovníku")));
    session.send("huge\r");
    ASSERT_TRUE(session.wait_for(cursor_at(24, 15)));
    session.send("\r\r\r");
    // Three empty answers are right for an empty entry and wrong for a filled one, and the
    // prompt's row depends on the verdict, so it is looked for in every row.
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Pro návrat do hlavního menu")));
    session.send("m");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    expect_terminal_untouched();
}

} // namespace
} // namespace morvex::e2e
