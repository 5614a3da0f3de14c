// Faults of the machine under a running morvex: a full disk and the file-size limit while
// creating, adding and correcting, no file handle left, and the terminal closed under it. Each
// ends the run with its error number or at once, and every record written before stays whole.
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "screen_steps.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

using morvex::testing::numbered_entries;
using morvex::testing::numbered_entry;
using morvex::testing::record_bytes;

// tmpfs gives files their space a page at a time.
int page_size() {
    return static_cast<int>(::sysconf(_SC_PAGESIZE));
}

// The records that fit into one page; the next one is cut where the page ends (78 in 4 KiB, the
// 79th cut at its 41st byte).
int records_in_a_page() {
    return page_size() / static_cast<int>(ENTRY_SIZE);
}

std::string numbered_forms(int k) {
    const std::string n = std::to_string(k);
    return typed_forms("b" + n, "c" + n, "p" + n, "q" + n);
}

// The screens driven up to the write that fails; each waits for the report afterwards.
::testing::AssertionResult create_entries(PtySession& session, std::string_view name, int requested,
                                          int typed) {
    session.send("v");
    if (auto shown = session.wait_for(text_at(1, 4, "Zadej název slovníku")); !shown) return shown;
    session.send(std::string(name) + "\r");
    if (auto shown = session.wait_for(text_at(1, 6, "Zadej počet")); !shown) return shown;
    session.send(std::to_string(requested) + "\r");
    std::string forms;
    for (int k = 1; k <= typed; ++k) forms += numbered_forms(k);
    session.send(forms);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult list_first(PtySession& session, char key, std::string_view name) {
    session.send(std::string(1, key));
    if (auto shown = session.wait_for(text_at(1, 4, "Zadej název slovníku")); !shown) return shown;
    session.send(std::string(name) + "\r");
    return finish_listing(session);
}

::testing::AssertionResult add_verb(PtySession& session, std::string_view name) {
    if (auto listed = list_first(session, 'p', name); !listed) return listed;
    if (auto shown = session.wait_for(shown_in_some_row(1, "Zadej nový základní tvar")); !shown)
        return shown;
    session.send("go\rjít\rwent\rgone\r");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult correct_entry(PtySession& session, std::string_view name, int entry) {
    if (auto listed = list_first(session, 'o', name); !listed) return listed;
    if (auto shown = session.wait_for(shown_in_some_row(1, "Zadej pořadí slovíčka")); !shown)
        return shown;
    session.send(std::to_string(entry) + "\r");
    if (auto shown = session.wait_for(shown_in_some_row(1, "Zadej nový zakladní tvar")); !shown)
        return shown;
    session.send("new\r\r\r\r");
    return ::testing::AssertionSuccess();
}

// --- A full disk: a small tmpfs mounted in a mount namespace of the run's own. ---

bool may_mount_in_a_namespace() {
    return std::system("unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs /tmp' >/dev/null 2>&1") ==
           0;
}

// morvex on a tmpfs of three pages mounted over "disk", holding copies of the files in "seed"
// (holes kept) and a page of "filler": one page is left for the dictionaries, one for the journal
// their records pass through. The disk is copied to
// "after" when the run has ended. A set-up that fails ends the run before morvex starts.
Launch on_small_disk(const std::filesystem::path& directory) {
    const std::string page = std::to_string(page_size());
    const std::string script = "set -e; mount -t tmpfs -o size=" + std::to_string(3 * page_size()) +
                               " tmpfs disk; cp -a --sparse=always seed/. disk/; cd disk; "
                               "head -c " +
                               page +
                               " /dev/zero >filler; set +e; \"$0\"; status=$?; "
                               "cp -a . ../after/; exit $status";
    return Launch{
        {"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, MORVEX_BINARY}, directory, {}};
}

class FullDiskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!may_mount_in_a_namespace()) GTEST_SKIP() << "no mount namespace may be made here";
        for (const char* directory : {"seed", "disk", "after"})
            std::filesystem::create_directory(scratch.path() / directory);
    }
    std::filesystem::path seed(std::string_view name) const {
        return scratch.path() / "seed" / name;
    }
    std::string after(std::string_view name) const {
        return file_bytes(scratch.path() / "after" / name);
    }
    ScratchDirectory scratch;
};

TEST_F(FullDiskTest, CreatingStopsWith101AndKeepsTheRecordsThatFitted) {
    PtySession session(on_small_disk(scratch.path()));
    ASSERT_TRUE(session.wait_for(menu_shown()));
    ASSERT_TRUE(create_entries(session, "new", 100, records_in_a_page() + 1));
    ASSERT_TRUE(session.wait_for(runtime_error_shown(101)));
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(101));
    EXPECT_EQ(after("new.slv"), record_bytes(numbered_entries(records_in_a_page())));
    EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
}

TEST_F(FullDiskTest, AddingStopsWith101AndLeavesTheDictionaryAsItWas) {
    const std::string full_page = record_bytes(numbered_entries(records_in_a_page()));
    write_file(seed("verbs.slv"), full_page);
    PtySession session(on_small_disk(scratch.path()));
    ASSERT_TRUE(session.wait_for(menu_shown()));
    ASSERT_TRUE(add_verb(session, "verbs"));
    ASSERT_TRUE(session.wait_for(runtime_error_shown(101)));
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(101));
    EXPECT_EQ(after("verbs.slv"), full_page);
}

// The entry lies in a hole of a sparse file, the first one wholly in its second page, so
// replacing it needs space the disk has not.
TEST_F(FullDiskTest, CorrectingAnEntryInAHoleStopsWith101AndChangesNothing) {
    std::string sparse(3 * records_in_a_page() * ENTRY_SIZE, '\0');
    sparse.replace(0, ENTRY_SIZE, record_bytes({numbered_entry(1)}));
    write_file(seed("sparse.slv"), "");
    {
        const int descriptor = ::open(seed("sparse.slv").c_str(), O_WRONLY);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::pwrite(descriptor, sparse.data(), ENTRY_SIZE, 0), 52);
        ASSERT_EQ(::ftruncate(descriptor, static_cast<off_t>(sparse.size())), 0);
        ::close(descriptor);
    }
    PtySession session(on_small_disk(scratch.path()));
    ASSERT_TRUE(session.wait_for(menu_shown()));
    ASSERT_TRUE(correct_entry(session, "sparse", records_in_a_page() + 2));
    ASSERT_TRUE(session.wait_for(runtime_error_shown(101)));
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(101));
    EXPECT_EQ(after("sparse.slv"), sparse);
}

// A correction needs no room on the disk: the journal, once it has its block, is written again in
// place, and a dictionary whose journal cannot get its first block is corrected without one.
TEST_F(FullDiskTest, CorrectingAnEntryOnAFullDiskGoesThroughWithOrWithoutItsJournal) {
    const struct {
        const char* what;
        int records; // the dictionary's, filling the disk with the filler and the journal
        bool journal_before;
    } cases[] = {{"the journal already made", records_in_a_page(), true},
                 {"no journal yet, and no room for one", 2 * records_in_a_page(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* directory : {"seed", "after"}) {
            std::filesystem::remove_all(scratch.path() / directory);
            std::filesystem::create_directory(scratch.path() / directory);
        }
        const std::string records = record_bytes(numbered_entries(c.records));
        write_file(seed("verbs.slv"), records);
        if (c.journal_before) write_file(seed("verbs.slv-journal"), std::string(88, '\0'));
        PtySession session(on_small_disk(scratch.path()));
        ASSERT_TRUE(session.wait_for(menu_shown()));
        ASSERT_TRUE(correct_entry(session, "verbs", 1));
        ASSERT_TRUE(back_from_correcting(session));
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
        VerbEntry corrected = numbered_entry(1);
        corrected.store_field(VerbForm::base_form, "new");
        EXPECT_EQ(after("verbs.slv"), record_bytes({corrected}) + records.substr(ENTRY_SIZE));
    }
}

// --- The file-size limit, set for the run before it starts. ---

Launch with_file_size_limit(rlim_t bytes) {
    Launch launch;
    launch.limits = {{RLIMIT_FSIZE, bytes}};
    return launch;
}

// Creating and adding across the limit are tested with the other errors of the dictionary
// screens; here a record written where the limit already stands, and records replaced in place.
TEST(FileSizeLimitTest, AddingAtAndCorrectingAcrossOrBehindTheLimitLeaveEveryByteAsItWas) {
    const std::string five = record_bytes(numbered_entries(5));
    const struct {
        const char* what;
        rlim_t limit;
        int entry; // 0 adds a verb
    } cases[] = {{"adding at the limit", 5 * ENTRY_SIZE, 0},
                 {"correcting across the limit", 3 * ENTRY_SIZE + 20, 4},
                 {"correcting behind the limit", 3 * ENTRY_SIZE + 20, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtySession session(with_file_size_limit(c.limit));
        ASSERT_TRUE(session.wait_for(menu_shown()));
        const std::filesystem::path path = session.working_directory() / "verbs.slv";
        write_file(path, five);
        ASSERT_TRUE(c.entry == 0 ? add_verb(session, "verbs")
                                 : correct_entry(session, "verbs", c.entry));
        ASSERT_TRUE(session.wait_for(runtime_error_shown(101)));
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(101));
        EXPECT_EQ(file_bytes(path), five);
    }
}

// --- No file handle left: the running program's limit lowered below its lowest free descriptor.

void take_every_file_handle(pid_t pid) {
    rlimit limit{};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
    limit.rlim_cur = 3; // standard input, output and error are all it may hold
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);
}

class NoFileHandleTest : public MorvexTest {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers check the virtual calls of the run's end through a pipe of their own,
        // which a process without a free descriptor cannot open.
        GTEST_SKIP() << "needs a free descriptor under the sanitizers";
#endif
        MorvexTest::SetUp();
        write_file(session.working_directory() / "verbs.slv", record_bytes(numbered_entries(3)));
    }

    std::string verbs() const {
        return file_bytes(session.working_directory() / "verbs.slv");
    }

    void expect_error_4() {
        ASSERT_TRUE(session.wait_for(runtime_error_shown(4)));
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(4));
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    }
};

// Every screen's first opening: creating, listing, correcting and adding (through the listing)
// and the drill's first question.
TEST(NoFileHandleAtOpeningTest, EveryScreenThatOpensADictionaryStopsWith4) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs a free descriptor under the sanitizers";
#endif
    const struct {
        char key;
        int prompt_row;
    } screens[] = {{'v', 4}, {'s', 4}, {'o', 4}, {'p', 4}, {'b', 25}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::string("menu key ") + screen.key);
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        write_file(session.working_directory() / "verbs.slv", record_bytes(numbered_entries(3)));
        session.send(std::string(1, screen.key));
        ASSERT_TRUE(session.wait_for(text_at(1, screen.prompt_row, "Zadej název slovníku")));
        take_every_file_handle(session.pid());
        session.send("verbs\r");
        ASSERT_TRUE(session.wait_for(runtime_error_shown(4)));
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(4));
        EXPECT_EQ(file_bytes(session.working_directory() / "verbs.slv"),
                  record_bytes(numbered_entries(3)))
            << "only creating empties a dictionary, and it did not get to";
    }
}

// The verb is written before the file is closed and opened again for the second listing.
TEST_F(NoFileHandleTest, AddingKeepsTheNewVerbWhenTheSecondListingCannotOpen) {
    ASSERT_TRUE(list_first(session, 'p', "verbs"));
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Zadej nový základní tvar")));
    take_every_file_handle(session.pid());
    session.send("b4\rc4\rp4\rq4\r");
    expect_error_4();
    EXPECT_EQ(verbs(), record_bytes(numbered_entries(4)));
}

TEST_F(NoFileHandleTest, CorrectingKeepsTheCorrectionWhenTheSecondListingCannotOpen) {
    ASSERT_TRUE(list_first(session, 'o', "verbs"));
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Zadej pořadí slovíčka")));
    session.send("2\r");
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Zadej nový zakladní tvar")));
    take_every_file_handle(session.pid());
    session.send("new\r\r\r\r");
    expect_error_4();
    VerbEntry corrected = numbered_entry(2);
    corrected.store_field(VerbForm::base_form, "new");
    EXPECT_EQ(verbs(), record_bytes({numbered_entry(1), corrected, numbered_entry(3)}));
}

// The drill closes the dictionary after a question and opens it again for the next.
TEST_F(NoFileHandleTest, TheDrillsNextQuestionStopsWith4) {
    session.send("b");
    ASSERT_TRUE(session.wait_for(text_at(1, 25, "Zadej název slovníku")));
    session.send("verbs\r");
    ASSERT_TRUE(session.wait_for(cursor_at(24, 15)));
    session.send("\r\r\r");
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Pro návrat do hlavního menu")));
    take_every_file_handle(session.pid());
    session.send("x");
    expect_error_4();
}

// --- The terminal closed under the program. ---

::testing::AssertionResult ended_without_spinning(const PtySession& session) {
    // A program that kept polling a dead terminal would have used its time on the CPU.
    if (session.cpu_time() * 2 < session.run_time()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the program used " << session.cpu_time().count()
                                         << " µs of CPU in " << session.run_time().count() << " µs";
}

bool hangup_blocked_in(pid_t pid) {
    const std::string status = file_bytes("/proc/" + std::to_string(pid) + "/status");
    const std::size_t mask = status.find("SigBlk:\t");
    return mask != std::string::npos &&
           (std::stoull(status.substr(mask + 8, 16), nullptr, 16) & (1u << (SIGHUP - 1))) != 0;
}

TEST(HangUpTest, ClosingTheTerminalEndsTheRunAtOnceWith129) {
    // With SIGHUP blocked the program learns of the hang-up only from its reads failing.
    for (const bool hangup_blocked : {false, true}) {
        SCOPED_TRACE(hangup_blocked ? "SIGHUP blocked" : "SIGHUP delivered");
        Launch launch;
        if (hangup_blocked) launch.blocked_signals = {SIGHUP};
        PtySession session(launch);
        ASSERT_TRUE(session.wait_for(menu_shown()));
        EXPECT_EQ(hangup_blocked_in(session.pid()), hangup_blocked);
        session.hang_up();
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(129));
        EXPECT_TRUE(ended_without_spinning(session));
    }
}

TEST(HangUpTest, ClosingTheTerminalWhileCreatingKeepsTheEntriesTyped) {
    PtySession session;
    ASSERT_TRUE(session.wait_for(menu_shown()));
    ASSERT_TRUE(create_entries(session, "new", 5, 2));
    session.send("b3\rc3");
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "    Zadej český tvar : c3")));
    session.hang_up();
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(129));
    EXPECT_TRUE(ended_without_spinning(session));
    EXPECT_EQ(file_bytes(session.working_directory() / "new.slv"),
              record_bytes(numbered_entries(2)));
}

} // namespace
} // namespace morvex::e2e
