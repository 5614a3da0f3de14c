// The order in which the program puts a record on the disk, read back from the system calls it
// made under the call-log library: locked, written, synced, unlocked, and only then the next
// frame drawn; and a sync the disk refuses ending the run with error 101, the record taken back.
#include <functional>
#include <optional>

#include "dictionary_screens.hpp"
#include "drill_session.hpp"
#include "record_screens.hpp"
#include "screen_steps.hpp"
#include "support/call_log.hpp"

namespace morvex::e2e {
namespace {

using testing::CallLog;
using testing::find_call;
using testing::LoggedCall;

// morvex in a scratch directory of the test's own, its system calls logged there.
class DurableWriteTest : public ::testing::Test {
  protected:
    // `failing_sync` names a call and its turn, as in "fdatasync:2" for the second fdatasync;
    // empty, it lets the syncs through. On success the menu is on the screen, so a test can send
    // its first key right away.
    void start(const std::string& failing_sync = "") {
        Launch launch;
        launch.working_directory = directory();
        launch.environment = testing::call_log_environment(log_path(), failing_sync);
        session.emplace(launch);
        ASSERT_TRUE(session->wait_for(menu_shown()));
    }
    // Symbolic links are resolved because the path is compared as text with a name from the log,
    // where the directory's fsync is looked for.
    std::filesystem::path directory() const { return std::filesystem::canonical(scratch.path()); }
    std::filesystem::path dictionary() const { return directory() / "verbs.slv"; }
    std::filesystem::path log_path() const { return directory() / "calls.log"; }
    // The log is read afresh on each call. Indexes found in one reading belong to that reading, so
    // a test that compares positions keeps a single copy.
    CallLog calls() const { return testing::read_call_log(log_path()); }

    // Declared before the session and therefore destroyed after it: the directory is still there
    // while the program is being ended.
    ScratchDirectory scratch;
    std::optional<PtySession> session;
};

// A write to the terminal counts as a frame, whatever it draws.
bool frame_drawn(const LoggedCall& call) {
    return call.call == "write" && call.on_terminal();
}

// The record at `offset` was written whole under a write lock of the span, the next call on the
// file was its sync, no frame was drawn between the two, the lock was let go after the sync and a
// frame followed. `sync` is set to the index of the sync.
::testing::AssertionResult put_on_disk_before_drawing(const CallLog& log,
                                                      const std::filesystem::path& file,
                                                      long long offset, long long lock_start,
                                                      long long lock_length,
                                                      std::size_t* sync = nullptr) {
    const auto on_file = [&file](const LoggedCall& call) { return call.names(file); };
    // Used in both directions from the write: backwards for the lock it was made under, forwards
    // for the unlock.
    const auto locking = [&on_file](const LoggedCall& call) {
        return on_file(call) && (call.call == "lock" || call.call == "unlock");
    };
    const auto failure = [&log](const std::string& what) {
        return ::testing::AssertionFailure() << what << "; the calls:\n" << testing::describe(log);
    };
    // For a pwrite, value 0 is the offset and value 1 the number of bytes. The file's name is
    // compared as well, so a write to another file at the same offset is not taken for the record.
    const auto write = find_call(log, [&](const LoggedCall& call) {
        return call.call == "pwrite" && on_file(call) && call.value(0) == offset;
    });
    if (!write) return failure("no record written at " + std::to_string(offset));
    if (log[*write].value(1) != static_cast<long long>(ENTRY_SIZE))
        return failure("the record at " + std::to_string(offset) + " was not written whole");

    std::optional<std::size_t> lock;
    // Walks back from the call before the write to the nearest lock or unlock of the file. The
    // index is unsigned, so it is tested before it is lowered: a write at index 3 looks at 2, 1
    // and 0, and a write at index 0 looks at nothing.
    for (std::size_t i = *write; i-- > 0 && !lock;)
        if (locking(log[i])) lock = i;
    const std::string span = std::to_string(lock_start) + "+" + std::to_string(lock_length);
    // If the nearest call is an unlock, the file was no longer locked when the record was written.
    // The order of the tests matters: `lock` must be set before it is dereferenced, and the call
    // must be a lock before its mode, "W", is read. The last value is the call's result, 0 for a
    // lock that was granted.
    if (!lock || log[*lock].call != "lock" || log[*lock].values.at(1) != "W" ||
        log[*lock].value(2) != lock_start || log[*lock].value(3) != lock_length ||
        log[*lock].value(4) != 0)
        return failure("the record at " + std::to_string(offset) + " was not written under a " +
                       "write lock of " + span);

    // The sync must be the very next call on the file and must have succeeded. Another read or
    // write of the file in between fails the check too.
    const auto next_on_file = find_call(log, on_file, *write + 1);
    if (!next_on_file || log[*next_on_file].call != "fdatasync" || log[*next_on_file].value(0) != 0)
        return failure("the record at " + std::to_string(offset) + " was not synced next");
    const auto frame = find_call(log, frame_drawn, *write + 1);
    // The indexes give the order of the calls: a frame at 7 and a sync at 8 means the learner saw
    // the next screen before the record was on the disk. A missing frame is left for the last
    // check.
    if (frame && *frame < *next_on_file)
        return failure("a frame was drawn before the record at " + std::to_string(offset) +
                       " was synced");
    // The search starts behind the sync, so the first locking call found there must be the unlock,
    // and of the same span that was locked.
    const auto let_go = find_call(log, locking, *next_on_file + 1);
    if (!let_go || log[*let_go].call != "unlock" || log[*let_go].value(2) != lock_start ||
        log[*let_go].value(3) != lock_length)
        return failure("the lock of " + span + " was not let go after the sync");
    if (!frame) return failure("no frame was drawn after the record");
    // Set on success alone; after a failure the caller's variable keeps its old value.
    if (sync != nullptr) *sync = *next_on_file;
    return ::testing::AssertionSuccess();
}

// Two records fill bytes 0 to 103 of the file, so the third must go to offset 104.
TEST_F(DurableWriteTest, AnAddedVerbIsWrittenAtTheEndReadUnderTheLockAndSyncedBeforeTheNextFrame) {
    write_file(dictionary(), record_bytes(numbered_entries(2)));
    start();
    ASSERT_TRUE(open_adding(*session, "verbs"));
    session->send(typed_forms("b3", "c3", "p3", "q3"));
    ASSERT_TRUE(back_from_adding(*session));
    EXPECT_EQ(file_bytes(dictionary()), record_bytes(numbered_entries(3)));

    // Read after the screen has come back from adding, because the check needs the unlock and a
    // later frame in the log.
    const CallLog log = calls();
    // Start 0 and length 0 stand for the whole file, as in a POSIX record lock, where length 0
    // reaches to the end however far the file grows. The lock thus covers the place of the new
    // record too.
    EXPECT_TRUE(put_on_disk_before_drawing(log, dictionary(), 2 * ENTRY_SIZE, 0, 0));
    // The size that decides where the record goes is read while the whole file is locked.
    const auto lock = find_call(log, [this](const LoggedCall& call) {
        return call.call == "lock" && call.names(dictionary());
    });
    ASSERT_TRUE(lock) << testing::describe(log);
    // The first call on the file after the lock must be the fstat. A size read before the lock
    // could be out of date by the time of the write, if another program had added a record
    // meanwhile.
    const auto end_read = find_call(
        log, [this](const LoggedCall& call) { return call.names(dictionary()); }, *lock + 1);
    ASSERT_TRUE(end_read);
    EXPECT_EQ(log[*end_read].call, "fstat") << testing::describe(log);
}

TEST_F(DurableWriteTest, ACorrectionLocksOnlyItsRecordAndIsSyncedBeforeTheNextFrame) {
    write_file(dictionary(), record_bytes(numbered_entries(3)));
    start();
    ASSERT_TRUE(open_correcting(*session, "verbs"));
    session->send("2\r");
    ASSERT_TRUE(session->wait_for(shown_in_some_row(1, testing::CORRECTING_BASE_PROMPT)));
    // One new form and three bare Enters: the empty answers leave the Czech form, the past simple
    // and the participle as they were, which the expected bytes below confirm.
    session->send("new\r\r\r\r");
    ASSERT_TRUE(back_from_correcting(*session));
    VerbEntry corrected = numbered_entry(2);
    corrected.store_field(VerbForm::base_form, "new");
    // The neighbours are compared as well, so a record written at the wrong offset shows up here.
    EXPECT_EQ(file_bytes(dictionary()),
              record_bytes({numbered_entry(1), corrected, numbered_entry(3)}));

    // The second record starts at byte 52 and is 52 bytes long, and the lock has exactly that
    // span, leaving records 1 and 3 free for others.
    EXPECT_TRUE(
        put_on_disk_before_drawing(calls(), dictionary(), ENTRY_SIZE, ENTRY_SIZE, ENTRY_SIZE));
}

TEST_F(DurableWriteTest, EachCreatedRecordIsSyncedBeforeTheNextEntryIsAsked) {
    start();
    session->send("v");
    ASSERT_TRUE(session->wait_for(text_at(1, 4, testing::CREATING_NAME_PROMPT)));
    session->send("verbs\r");
    ASSERT_TRUE(session->wait_for(text_at(1, 6, testing::COUNT_PROMPT)));
    session->send("3\r");
    for (int k = 1; k <= 3; ++k) {
        // Waiting for the prompt with number k keeps the typing in step with the program, which
        // asks for an entry after it has dealt with the one before.
        ASSERT_TRUE(session->wait_for(
            shown_in_some_row(1, " " + std::to_string(k) + ". Zadej zakladni tvar : ")));
        const std::string n = std::to_string(k);
        session->send(typed_forms("b" + n, "c" + n, "p" + n, "q" + n));
    }
    ASSERT_TRUE(session->wait_for(shown_in_some_row(1, "Počet slovíček ve slovníku : 3")));
    EXPECT_EQ(file_bytes(dictionary()), record_bytes(numbered_entries(3)));

    const CallLog log = calls();
    // The file did not exist before, so its name is new in the directory. Syncing a file does not
    // by itself put its directory entry on the disk; that takes an fsync of the directory.
    const auto directory_synced = find_call(log, [this](const LoggedCall& call) {
        return call.call == "fsync" && call.name == directory().string() && call.value(0) == 0;
    });
    const auto first_record = find_call(log, [this](const LoggedCall& call) {
        return call.call == "pwrite" && call.names(dictionary());
    });
    ASSERT_TRUE(directory_synced) << "the new name was never synced\n" << testing::describe(log);
    ASSERT_TRUE(first_record);
    // In the other order a power cut could leave a synced record in a file whose name is lost.
    EXPECT_LT(*directory_synced, *first_record);
    std::size_t previous_sync = 0;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("record " + std::to_string(k + 1));
        const long long offset = k * static_cast<long long>(ENTRY_SIZE);
        std::size_t sync = 0;
        // The offsets are 0, 52 and 104, and each lock spans just the record being written, unlike
        // adding, which locks the whole file.
        ASSERT_TRUE(
            put_on_disk_before_drawing(log, dictionary(), offset, offset, ENTRY_SIZE, &sync));
        // The syncs must come in the order of the records, so one sync cannot be counted for two
        // of them.
        EXPECT_GT(sync, previous_sync);
        previous_sync = sync;
    }
    session->send("\r");
    EXPECT_TRUE(session->wait_for(menu_shown()));
}

// The emptying is on the disk before the first record can be typed, so that a power cut never
// leaves a new record among the old ones; the journal's clearing before the emptying, so that no
// block of an earlier write comes back into the emptied dictionary.
TEST_F(DurableWriteTest, ACreatedDictionaryIsEmptiedOnTheDiskBeforeItsFirstRecordIsAsked) {
    write_file(dictionary(), record_bytes(numbered_entries(3)));
    write_file(directory() / "verbs.slv-journal", std::string(88, '\0'));
    start();
    session->send("v");
    ASSERT_TRUE(session->wait_for(text_at(1, 4, testing::CREATING_NAME_PROMPT)));
    session->send("verbs\r");
    ASSERT_TRUE(session->wait_for(text_at(1, 6, testing::COUNT_PROMPT)));
    session->send("0\r");
    ASSERT_TRUE(session->wait_for(shown_in_some_row(1, "Počet slovíček ve slovníku : 0")));
    session->send("\r");
    ASSERT_TRUE(session->wait_for(menu_shown()));
    EXPECT_EQ(file_bytes(dictionary()), "");

    const CallLog log = calls();
    const auto on_file = [this](const LoggedCall& call) { return call.names(dictionary()); };
    const auto emptied = find_call(log, [&on_file](const LoggedCall& call) {
        return call.call == "ftruncate" && on_file(call) && call.value(0) == 0;
    });
    ASSERT_TRUE(emptied) << testing::describe(log);
    const auto journal_synced = find_call(log, [this](const LoggedCall& call) {
        return call.call == "fdatasync" && call.names(directory() / "verbs.slv-journal") &&
               call.value(0) == 0;
    });
    ASSERT_TRUE(journal_synced) << testing::describe(log);
    EXPECT_LT(*journal_synced, *emptied) << testing::describe(log);
    const auto next_on_file = find_call(log, on_file, *emptied + 1);
    ASSERT_TRUE(next_on_file) << testing::describe(log);
    EXPECT_EQ(log[*next_on_file].call, "fdatasync") << testing::describe(log);
    const auto frame = find_call(log, frame_drawn, *emptied + 1);
    ASSERT_TRUE(frame) << testing::describe(log);
    EXPECT_LT(*next_on_file, *frame) << testing::describe(log);
}

// Readers count whole records only and never wait for a writer.
TEST_F(DurableWriteTest, ListingAndDrillingTakeNoLock) {
    write_file(dictionary(), record_bytes(numbered_entries(3)));
    start();
    session->send("s");
    ASSERT_TRUE(session->wait_for(text_at(1, 4, testing::LISTING_NAME_PROMPT)));
    session->send("verbs\r");
    ASSERT_TRUE(finish_listing(*session));
    ASSERT_TRUE(session->wait_for(menu_shown()));
    ASSERT_TRUE(start_drill(*session, "b", "verbs"));
    // Three empty answers finish the question. The prompt is then looked for in some row, because
    // its row depends on the verdict.
    session->send("\r\r\r");
    ASSERT_TRUE(session->wait_for(shown_in_some_row(1, "Pro návrat do hlavního menu")));
    session->send("m");
    ASSERT_TRUE(session->wait_for(menu_shown()));

    const CallLog log = calls();
    // Both counted the entries of the file the log names.
    ASSERT_TRUE(find_call(log, [this](const LoggedCall& call) {
        return call.call == "fstat" && call.names(dictionary());
    })) << testing::describe(log);
    // The file is not compared here, so a lock on another file would fail the test as well.
    EXPECT_FALSE(find_call(log, [](const LoggedCall& call) {
        return call.call == "lock" || call.call == "unlock";
    })) << testing::describe(log);
}

// A full disk often takes the bytes and refuses only the sync: the run ends as for a write cut
// short, and no record the learner was told failed is left behind.
TEST_F(DurableWriteTest, ARefusedSyncEndsTheRunWith101AndTakesTheRecordBack) {
    using Drive = std::function<::testing::AssertionResult(PtySession&)>;
    const Drive adding = [](PtySession& run) {
        auto opened = open_adding(run, "verbs");
        run.send(typed_forms("b4", "c4", "p4", "q4"));
        return opened;
    };
    const Drive correcting = [](PtySession& run) {
        if (auto opened = open_correcting(run, "verbs"); !opened) return opened;
        run.send("2\r");
        auto asked = run.wait_for(shown_in_some_row(1, testing::CORRECTING_BASE_PROMPT));
        run.send("new\r\r\r\r");
        return asked;
    };
    const Drive creating_three = [](PtySession& run) {
        run.send("v");
        auto asked = run.wait_for(text_at(1, 4, testing::CREATING_NAME_PROMPT));
        run.send("verbs\r3\r");
        for (int k = 1; k <= 3; ++k) {
            const std::string n = std::to_string(k);
            run.send(typed_forms("b" + n, "c" + n, "p" + n, "q" + n));
        }
        return asked;
    };
    const Drive creating_none = [](PtySession& run) {
        run.send("v");
        auto asked = run.wait_for(text_at(1, 4, testing::CREATING_NAME_PROMPT));
        run.send("verbs\r");
        return asked;
    };
    // Each record's journal is synced before the record in place; creating syncs the emptying
    // first, so the k-th record's syncs are the 2k-th and the (2k+1)-th.
    const struct {
        const char* what;
        const char* failing_sync;
        bool file_before; // three records, or none at all
        const Drive& drive;
        const char* place;
        std::string left;
    } cases[] = {
        {"adding, the journal", "fdatasync:1", true, adding, "write_entry",
         record_bytes(numbered_entries(3))},
        {"adding, in place", "fdatasync:2", true, adding, "write_entry",
         record_bytes(numbered_entries(3))},
        {"correcting, the journal", "fdatasync:1", true, correcting, "write_entry",
         record_bytes(numbered_entries(3))},
        {"correcting, in place", "fdatasync:2", true, correcting, "write_entry",
         record_bytes(numbered_entries(3))},
        {"creating, the emptying", "fdatasync:1", false, creating_none, "create_empty", ""},
        {"creating, the third record's journal", "fdatasync:6", false, creating_three,
         "write_entry", record_bytes(numbered_entries(2))},
        {"creating, the third record in place", "fdatasync:7", false, creating_three, "write_entry",
         record_bytes(numbered_entries(2))},
        {"creating, the new name", "fsync:1", false, creating_none, "create_empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dictionary());
        std::filesystem::remove(directory() / "verbs.slv-journal");
        std::filesystem::remove(log_path());
        // A dictionary written before has its journal, cleared: refusing its sync is no full disk
        // meeting a journal's first block.
        if (c.file_before) {
            write_file(dictionary(), record_bytes(numbered_entries(3)));
            write_file(directory() / "verbs.slv-journal", std::string(88, '\0'));
        }
        start(c.failing_sync);
        ASSERT_TRUE(c.drive(*session));
        ASSERT_TRUE(
            session->wait_for(shown_in_some_row(1, report_of(101) + std::string(c.place) + ".")));
        EXPECT_EQ(session->wait_exit(), ExitStatus::code(101));
        EXPECT_TRUE(same_modes(session->initial_modes(), session->modes()));
        EXPECT_EQ(file_bytes(dictionary()), c.left);
        session.reset();
    }
}

} // namespace
} // namespace morvex::e2e
