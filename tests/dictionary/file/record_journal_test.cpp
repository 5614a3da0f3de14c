// The journal on real files: what opening a dictionary makes of each state a power cut can leave
// in the middle of a record's write, and what it never does.
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "app/shared/run_state.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "dictionary/file/record_journal.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

// The tenth record, bytes 468 to 519, is split by the sector boundary at 512, 44 bytes into it.
constexpr std::size_t TENTH = 9 * ENTRY_SIZE;
constexpr std::size_t SECTOR_CUT = 512 - TENTH;

// Holds the contents the tests compare: old_file() builds the same ten records at each call, so a
// test can ask for it before and after an opening and compare whole files instead of single
// fields.
class RecordJournalTest : public HeadlessTest {
  protected:
    std::string old_file() const { return record_bytes(numbered_entries(10)); }
    // Swaps only bytes 468 to 519. The record must be ENTRY_SIZE bytes long, or the file changes
    // its length too. The tenth is the last record, so the tail taken at 520 is the empty string,
    // which substr allows at the very end.
    std::string with_tenth(const std::string& record) const {
        return old_file().substr(0, TENTH) + record + old_file().substr(TENTH + ENTRY_SIZE);
    }
    std::string journal() const { return file_bytes("a.slv-journal"); }

    // The journal as a cut leaves it once it is on the disk: holding `record` for `offset`.
    void journal_holds(const VerbEntry& record, std::size_t offset) const {
        const int descriptor = ::open(path("a.slv").c_str(), O_RDWR);
        ASSERT_GE(descriptor, 0);
        {
            // The inner block ends the held record before its descriptor is closed. What hold()
            // wrote stays in the journal after that, and this is the state the tests need: a
            // journal still full when the dictionary is opened next.
            JournalledRecord held(descriptor, path("a.slv"));
            ASSERT_TRUE(held.hold(record, static_cast<off_t>(offset)));
        }
        ::close(descriptor);
    }
};

const VerbEntry NEW = make_entry("understand", "rozumět", "understood", "understood");
// Built from NEW, so it has to stay below it: constants of one file are initialised from top to
// bottom.
const std::string NEW_BYTES = record_bytes({NEW});

TEST_F(RecordJournalTest, OpeningPutsBackWholeTheRecordAPowerCutTore) {
    const std::string old_tenth = old_file().substr(TENTH, ENTRY_SIZE);
    const std::string extended = old_file() + NEW_BYTES;
    // The journal works forward, not back: even where nothing of the write reached the file, NEW
    // is expected afterwards. The adds start at offset 520 and must end at 572 bytes. With 26 zero
    // bytes in front the torn file is 572 long already, so its length alone does not show the
    // tear.
    const struct {
        const char* what;
        std::size_t offset;
        std::string torn;
        std::string whole;
    } cases[] = {
        {"a correction with its first sector on the disk", TENTH,
         with_tenth(NEW_BYTES.substr(0, SECTOR_CUT) + old_tenth.substr(SECTOR_CUT)),
         with_tenth(NEW_BYTES)},
        {"a correction with its second sector on the disk", TENTH,
         with_tenth(old_tenth.substr(0, SECTOR_CUT) + NEW_BYTES.substr(SECTOR_CUT)),
         with_tenth(NEW_BYTES)},
        {"a correction not begun", TENTH, old_file(), with_tenth(NEW_BYTES)},
        {"an add cut at its end", old_file().size(), old_file() + NEW_BYTES.substr(0, 20),
         extended},
        {"an add whose second half alone reached the disk", old_file().size(),
         old_file() + std::string(26, '\0') + NEW_BYTES.substr(26), extended},
        {"an add not begun", old_file().size(), old_file(), extended},
        {"a record written whole, the journal not yet emptied", TENTH, with_tenth(NEW_BYTES),
         with_tenth(NEW_BYTES)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("a.slv", old_file());
        // The journal is made against the old file before the torn bytes go in, the order a real
        // write follows. The opening then has only the torn file and the journal to work from.
        journal_holds(NEW, c.offset);
        write_file("a.slv", c.torn);
        dictionary_file.open_existing(path("a.slv"));
        EXPECT_EQ(file_bytes("a.slv"), c.whole);
        EXPECT_EQ(journal(), "");
        dictionary_file.close_dictionary();
    }
}

TEST_F(RecordJournalTest, AJournalThatIsNotWholeOrNotForThisFileIsOnlyEmptied) {
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"cut short on its way to the disk",
         [this] { std::filesystem::resize_file(path("a.slv-journal"), 40); }},
        {"a byte of the record changed",
         [this] {
             std::string bytes = journal();
             // Flips one bit and keeps the length, so a check of the journal's size would not
             // notice it.
             bytes[40] ^= 1;
             write_file("a.slv-journal", bytes);
         }},
        {"made for the dictionary morvex-dict has replaced since",
         [this] {
             // The new file has the same bytes under the same name, so only the identity of the
             // file itself can tell that the journal belongs to another one.
             write_file("new.slv", old_file());
             std::filesystem::rename(path("new.slv"), path("a.slv"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("a.slv", old_file());
        journal_holds(NEW, TENTH);
        c.spoil();
        dictionary_file.open_existing(path("a.slv"));
        EXPECT_EQ(file_bytes("a.slv"), old_file());
        EXPECT_EQ(journal(), "");
        dictionary_file.close_dictionary();
    }
}

// A dictionary created anew under its name keeps its file, so the journal of its old records must
// be spent before the emptying, never on the new records.
TEST_F(RecordJournalTest, CreatingSpendsTheJournalBeforeEmptying) {
    write_file("a.slv", old_file());
    journal_holds(NEW, TENTH);
    dictionary_file.create_empty(path("a.slv"));
    dictionary_file.close_dictionary();
    // The second opening is the real check: a journal still full would now put NEW into the
    // emptied file.
    dictionary_file.open_existing(path("a.slv"));
    EXPECT_EQ(file_bytes("a.slv"), "");
    EXPECT_EQ(journal(), "");
}

TEST_F(RecordJournalTest, EveryWriteLeavesTheJournalEmptyAndKeepsTheDictionarysPermissions) {
    write_file("a.slv", old_file());
    std::filesystem::permissions(path("a.slv"), std::filesystem::perms(0640));
    dictionary_file.open_existing(path("a.slv"));
    // Entries count from 0, so 9 is the tenth, the one across the sector boundary. The append then
    // goes behind it, which makes eleven records.
    dictionary_file.seek_entry(9);
    dictionary_file.write_entry(NEW);
    dictionary_file.append_entry(NEW);
    EXPECT_EQ(file_bytes("a.slv"), with_tenth(NEW_BYTES) + NEW_BYTES);
    EXPECT_EQ(journal(), "");
    EXPECT_EQ(std::filesystem::status(path("a.slv-journal")).permissions(),
              std::filesystem::perms(0640));
}

} // namespace
} // namespace morvex::testing
