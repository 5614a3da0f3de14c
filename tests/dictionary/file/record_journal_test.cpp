// The journal on real files: what opening a dictionary makes of each state a power cut can leave
// in the middle of a record's write, and what it never does, whatever stands under its name.
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dictionary/file/dictionary_file.hpp"
#include "dictionary/file/journal_notices.hpp"
#include "dictionary/file/record_journal.hpp"
#include "run/run_state.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

// The tenth record, bytes 468 to 519, is split by the sector boundary at 512, 44 bytes into it.
constexpr std::size_t TENTH = 9 * ENTRY_SIZE;
constexpr std::size_t SECTOR_CUT = 512 - TENTH;

class RecordJournalTest : public HeadlessTest {
  protected:
    std::string old_file() const { return record_bytes(numbered_entries(10)); }
    std::string with_tenth(const std::string& record) const {
        return old_file().substr(0, TENTH) + record + old_file().substr(TENTH + ENTRY_SIZE);
    }
    std::string journal() const { return file_bytes("a.slv-journal"); }
    // Between writes the journal keeps its one block, cleared.
    bool journal_holds_nothing() const { return journal() == std::string(88, '\0'); }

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
        journal_holds(NEW, c.offset);
        write_file("a.slv", c.torn);
        dictionary_file.open_existing(path("a.slv"));
        EXPECT_EQ(file_bytes("a.slv"), c.whole);
        EXPECT_TRUE(journal_holds_nothing());
        dictionary_file.close_dictionary();
    }
}

TEST_F(RecordJournalTest, AJournalThatIsNotWholeOrNotForThisFilePutsNothingBack) {
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"cut short on its way to the disk",
         [this] { std::filesystem::resize_file(path("a.slv-journal"), 40); }},
        {"a byte of the record changed",
         [this] {
             std::string bytes = journal();
             bytes[40] ^= 1;
             write_file("a.slv-journal", bytes);
         }},
        {"made for the dictionary morvex-dict has replaced since",
         [this] {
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
        dictionary_file.seek_entry(0);
        dictionary_file.write_entry(NEW);
        EXPECT_TRUE(journal_holds_nothing());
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
    dictionary_file.open_existing(path("a.slv"));
    EXPECT_EQ(file_bytes("a.slv"), "");
    EXPECT_TRUE(journal_holds_nothing());
}

TEST_F(RecordJournalTest, EveryWriteLeavesTheJournalClearedAndKeepsTheDictionarysPermissions) {
    write_file("a.slv", old_file());
    std::filesystem::permissions(path("a.slv"), std::filesystem::perms(0640));
    dictionary_file.open_existing(path("a.slv"));
    dictionary_file.seek_entry(9);
    dictionary_file.write_entry(NEW);
    dictionary_file.append_entry(NEW);
    EXPECT_EQ(file_bytes("a.slv"), with_tenth(NEW_BYTES) + NEW_BYTES);
    EXPECT_TRUE(journal_holds_nothing());
    EXPECT_EQ(std::filesystem::status(path("a.slv-journal")).permissions(),
              std::filesystem::perms(0640));
}

bool noted(const std::string& journal, JournalDistrust distrust) {
    for (const JournalNotice& notice : journals_left_alone())
        if (notice.journal == journal && notice.distrust == distrust) return true;
    return false;
}

void make_socket_file(const std::string& name) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);
}

// Whatever stands under the journal's name that no journal of this dictionary may be is never
// applied, written, emptied or waited on: the opening and every write go on without it, and the
// program names it after the run. A journal of this user's own holding a record for no place of
// the dictionary is not applied either, and the next write takes the journal over.
TEST_F(RecordJournalTest, WhatNoJournalMayBeIsLeftAloneAndNeverStopsAWrite) {
    const std::string planted = path("a.slv-journal");
    struct Plant {
        const char* what;
        JournalDistrust distrust;
        std::function<void()> plant;
    };
    std::vector<Plant> cases = {
        {"a FIFO", JournalDistrust::special_file,
         [&] { ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0); }},
        {"a socket", JournalDistrust::special_file, [&] { make_socket_file(planted); }},
        {"a directory", JournalDistrust::directory,
         [&] { std::filesystem::create_directory(planted); }},
        {"a symbolic link to another file", JournalDistrust::symbolic_link,
         [&] { std::filesystem::create_symlink(path("other"), planted); }},
        {"a hard link to another file", JournalDistrust::linked,
         [&] { std::filesystem::create_hard_link(path("other"), planted); }},
        {"a record for a place between two records", JournalDistrust::outside,
         [&] { journal_holds(NEW, TENTH + 20); }},
        {"a record for a place far behind the end", JournalDistrust::outside,
         [&] { journal_holds(NEW, off_t{1} << 40); }},
    };
    // Only root can give a file to another user; CI runs the tests as root.
    if (::geteuid() == 0)
        cases.push_back({"a record put there by another user", JournalDistrust::stranger, [&] {
                             journal_holds(NEW, TENTH);
                             ASSERT_EQ(::chown(planted.c_str(), 4321, 4321), 0);
                         }});
    for (const Plant& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(planted);
        write_file("other", "another file's bytes");
        write_file("a.slv", old_file());
        c.plant();
        struct stat before {};
        ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
        const std::string planted_bytes = S_ISREG(before.st_mode) ? journal() : "";

        dictionary_file.open_existing(path("a.slv"));
        EXPECT_EQ(file_bytes("a.slv"), old_file());
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(journal(), planted_bytes);
        }
        dictionary_file.seek_entry(9);
        dictionary_file.write_entry(NEW);
        dictionary_file.append_entry(NEW);
        dictionary_file.close_dictionary();
        EXPECT_EQ(file_bytes("a.slv"), with_tenth(NEW_BYTES) + NEW_BYTES);

        struct stat after {};
        ASSERT_EQ(::lstat(planted.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(file_bytes("other"), "another file's bytes");
        EXPECT_TRUE(noted(planted, c.distrust));
    }
}

// Root may write any file: the opening is then tried as an ordinary user, in a child.
int status_as_ordinary_user(const std::function<int()>& opening) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        ::_exit(opening());
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RecordJournalTest, ARecordWaitingInAJournalThisUserMayNotClearStopsTheOpeningWith5) {
    write_file("a.slv", old_file());
    journal_holds(NEW, TENTH);
    const std::string torn =
        with_tenth(NEW_BYTES.substr(0, SECTOR_CUT) +
                   old_file().substr(TENTH + SECTOR_CUT, ENTRY_SIZE - SECTOR_CUT));
    write_file("a.slv", torn);
    std::filesystem::permissions(directory(), std::filesystem::perms(0755));
    std::filesystem::permissions(path("a.slv"), std::filesystem::perms(0666));
    std::filesystem::permissions(path("a.slv-journal"), std::filesystem::perms(0444));
    const int status = status_as_ordinary_user(
        [this] { return status_of([this] { dictionary_file.open_existing(path("a.slv")); }); });
    EXPECT_EQ(status, 5);
    EXPECT_EQ(file_bytes("a.slv"), torn);
}

} // namespace
} // namespace morvex::testing
