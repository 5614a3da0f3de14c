// morvex-dict replacing a dictionary so that a power cut leaves the old one or the new one whole,
// and so that a copy of the program adding a verb meanwhile loses nothing: the order of its system
// calls under the call-log library, a sync the disk refuses, and its wait for the program's lock.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/call_log.hpp"
#include "support/dictionary_entries.hpp"
#include "support/lock_waiters.hpp"
#include "tool_process.hpp"

namespace morvex::testing {
namespace {

// The tool started with the call log preloaded, its outputs in files of the test's directory.
class LoggedTool {
  public:
    // Returns while the tool is still running, so that a test can act on the dictionary meanwhile;
    // finish() collects the result.
    LoggedTool(const std::filesystem::path& directory, const std::vector<std::string>& args,
               const std::string& failing_sync = "")
        : out_(directory / "tool.out"), err_(directory / "tool.err") {
        std::vector<std::string> words{MORVEX_DICT_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable)
            variables.emplace_back(*variable);
        for (const std::string& entry :
             call_log_environment(directory / "calls.log", failing_sync)) {
            // The name keeps its '=', so an entry "LOG=x" drops an inherited "LOG=old" but not
            // "LOGIN=me". An entry without '=' would give an empty name, which matches every
            // variable.
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(variables, [&name](const std::string& variable) {
                return variable.rfind(name, 0) == 0;
            });
            variables.push_back(entry);
        }
        // Taken once both vectors are complete: adding or erasing a string could move the texts
        // these pointers refer to.
        std::vector<char*> argv = pointers(words);
        std::vector<char*> envp = pointers(variables);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // On failure the child's id is unspecified, so -1 is set to keep finish() from waiting for
        // it.
        if (posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            child_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~LoggedTool() { (void)finish(); }
    LoggedTool(const LoggedTool&) = delete;
    LoggedTool& operator=(const LoggedTool&) = delete;

    // Waits for the tool to end: its exit status and what it wrote to standard error.
    ToolRun finish() {
        // child_ becomes -1 after the first wait, so later calls, the destructor's among them,
        // return the saved run instead of waiting again.
        if (child_ > 0) {
            int wait_status = 0;
            // A tool killed by a signal has no exit status, so run_.status then keeps its initial
            // value.
            if (::waitpid(child_, &wait_status, 0) == child_ && WIFEXITED(wait_status))
                run_.status = WEXITSTATUS(wait_status);
            child_ = -1;
            run_.out = read_bytes(out_);
            run_.err = read_bytes(err_);
        }
        return run_;
    }

  private:
    // The result points into the strings, which must therefore stay unchanged until the spawn is
    // done. The closing null ends the list.
    static std::vector<char*> pointers(std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (std::string& text : strings) result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    }

    std::filesystem::path out_;
    std::filesystem::path err_;
    pid_t child_ = -1;
    ToolRun run_;
};

// Forms longer than those of the numbered entries before them, so that no byte of those shows
// through behind their texts.
std::string tsv_of(const std::vector<std::string>& bases) {
    std::string text;
    for (const std::string& base : bases)
        text += base + "\tc" + base + "\tp" + base + "\tq" + base + "\n";
    return text;
}

// The entry that a line of tsv_of becomes: "new" gives "new", "cnew", "pnew" and "qnew". The two
// have to change together.
VerbEntry tsv_entry(const std::string& base) {
    return make_entry(base, "c" + base, "p" + base, "q" + base);
}

class DurableReplaceTest : public ToolFilesTest {
  protected:
    // The log's names are compared with the dictionary's path as text, so symbolic links are
    // resolved first. The directory is resolved rather than the file, because canonical fails on a
    // missing path and one test starts without a dictionary.
    std::filesystem::path canonical_directory() const {
        return std::filesystem::canonical(directory);
    }
    std::filesystem::path dictionary() const { return canonical_directory() / "verbs.slv"; }
    CallLog calls() const { return read_call_log(directory / "calls.log"); }
};

// The calls that replace the dictionary, in the order they must come.
struct Replacement {
    // Positions in the log, so that a smaller one means an earlier call; empty where no such call
    // was found.
    std::optional<std::size_t> lock, read, write, sync, rename, directory_sync, unlock;
};

Replacement replacement_in(const CallLog& log, const std::filesystem::path& dictionary) {
    Replacement found;
    // With the dot, "/d/verbs.slv.x" counts as a temporary file and "/d/verbs.slv" itself does
    // not.
    const std::string temporary_prefix = dictionary.string() + ".";
    const auto temporary = [&](const LoggedCall& call) {
        return call.name.rfind(temporary_prefix, 0) == 0;
    };
    found.lock = find_call(log, [&](const LoggedCall& call) {
        return call.call == "lock" && call.names(dictionary) && call.values.at(1) == "W" &&
               call.value(2) == 0 && call.value(3) == 0 && call.value(4) == 0;
    });
    found.read = find_call(log, [&](const LoggedCall& call) {
        return call.call == "read" && call.names(dictionary) && call.value(0) > 0;
    });
    // Keeps the last write, not the first: with writes at 4 and 6 and a sync at 5, found.write is
    // 6, and the test's demand that the write precede the sync fails as it should.
    for (std::size_t i = 0; i < log.size(); ++i)
        if (log[i].call == "write" && temporary(log[i])) found.write = i;
    found.sync = find_call(log, [&](const LoggedCall& call) {
        return call.call == "fsync" && temporary(call) && call.value(0) == 0;
    });
    found.rename = find_call(log, [&](const LoggedCall& call) {
        return call.call == "rename" && call.values.at(1) == dictionary.string() &&
               call.values.at(0).rfind(temporary_prefix, 0) == 0 && call.value(2) == 0;
    });
    // A rename is sure to outlast a power cut only once the directory holding the name is synced.
    found.directory_sync = find_call(log, [&](const LoggedCall& call) {
        return call.call == "fsync" && call.name == dictionary.parent_path().string() &&
               call.value(0) == 0;
    });
    if (found.lock) {
        // The replaced file's descriptor names it "(deleted)" by then: found by its number.
        const int held = log[*found.lock].descriptor;
        // The search starts at the lock, since the same descriptor number may have belonged to
        // another file before.
        found.unlock = find_call(
            log,
            [held](const LoggedCall& call) {
                return call.call == "unlock" && call.descriptor == held;
            },
            *found.lock);
    }
    return found;
}

TEST_F(DurableReplaceTest, TheNewFileIsSyncedRenamedAndItsDirectorySyncedUnderTheLock) {
    // import drops the two numbered entries, append keeps them in front of the new one.
    const struct {
        const char* command;
        std::string result;
    } cases[] = {
        {"import", record_bytes({tsv_entry("new")})},
        {"append", record_bytes({numbered_entry(1), numbered_entry(2), tsv_entry("new")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        write_bytes(dictionary(), record_bytes(numbered_entries(2)));
        write_bytes(path("more.tsv"), tsv_of({"new"}));
        // Removed so that the positions found belong to this round alone; in the first round there
        // is no log yet, which is no error.
        std::filesystem::remove(directory / "calls.log");
        LoggedTool tool(directory, {c.command, path("more.tsv"), dictionary().string()});
        const ToolRun run = tool.finish();
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_bytes(dictionary()), c.result);

        const CallLog log = calls();
        const Replacement found = replacement_in(log, dictionary());
        // Has to stop the test, as the positions are dereferenced below.
        ASSERT_TRUE(found.lock && found.write && found.sync && found.rename &&
                    found.directory_sync && found.unlock)
            << describe(log);
        if (std::string(c.command) == "append") {
            ASSERT_TRUE(found.read) << describe(log);
            EXPECT_LT(*found.lock, *found.read) << "the dictionary was read before it was locked";
            EXPECT_LT(*found.read, *found.write);
        }
        EXPECT_LT(*found.lock, *found.write);
        EXPECT_LT(*found.write, *found.sync) << describe(log);
        // Renamed before its contents were synced, the new file could stand incomplete under the
        // dictionary's name after a power cut.
        EXPECT_LT(*found.sync, *found.rename);
        EXPECT_LT(*found.rename, *found.directory_sync);
        EXPECT_LT(*found.directory_sync, *found.unlock) << "the lock was let go too early";
    }
}

TEST_F(DurableReplaceTest, ANewDictionaryIsSyncedAndRenamedWithNothingToLock) {
    write_bytes(path("more.tsv"), tsv_of({"new"}));
    LoggedTool tool(directory, {"import", path("more.tsv"), dictionary().string()});
    const ToolRun run = tool.finish();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(dictionary()), record_bytes({tsv_entry("new")}));
    const CallLog log = calls();
    const Replacement found = replacement_in(log, dictionary());
    // Without a lock replacement_in looks for no unlock either, so neither is asked for here.
    EXPECT_FALSE(found.lock);
    ASSERT_TRUE(found.sync && found.rename && found.directory_sync) << describe(log);
    EXPECT_LT(*found.sync, *found.rename);
    EXPECT_LT(*found.rename, *found.directory_sync);
}

// A sync refused before the rename leaves the old dictionary; one refused after it leaves the new
// one, which a power cut could still undo, so both are reported.
TEST_F(DurableReplaceTest, ARefusedSyncIsReportedAndLeavesOneWholeDictionary) {
    const std::string old_bytes = record_bytes(numbered_entries(2));
    const std::string new_bytes = record_bytes({tsv_entry("new")});
    // The number picks the sync to refuse: 1 is the new file's, 2 the directory's, the order the
    // first test demands.
    const struct {
        const char* failing_sync;
        const std::string& left;
    } cases[] = {{"fsync:1", old_bytes}, {"fsync:2", new_bytes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing_sync);
        write_bytes(dictionary(), old_bytes);
        write_bytes(path("more.tsv"), tsv_of({"new"}));
        LoggedTool tool(directory, {"import", path("more.tsv"), dictionary().string()},
                        c.failing_sync);
        const ToolRun run = tool.finish();
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("morvex-dict: " + dictionary().string() + ": " +
                               std::strerror(ENOSPC) + "\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(read_bytes(dictionary()), c.left);
        // A leftover temporary file would show up here as a sixth name, starting with
        // "verbs.slv.".
        EXPECT_EQ(file_names(), (std::vector<std::string>{"calls.log", "more.tsv", "tool.err",
                                                          "tool.out", "verbs.slv"}))
            << "no new file is left beside the dictionary";
    }
}

// The program holds the whole file locked while it adds a verb; the tool must read the dictionary
// only after that verb is in it.
TEST_F(DurableReplaceTest, AppendWaitsForAWriterHoldingTheLockAndKeepsWhatItWrote) {
    write_bytes(dictionary(), record_bytes(numbered_entries(2)));
    write_bytes(path("more.tsv"), tsv_of({"new"}));
    // Close-on-exec keeps the tool from inheriting this descriptor, which would share the open
    // file description that owns the lock.
    const int program = ::open(dictionary().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(program, 0);
    // The braces zero the start and the length. Length 0 reaches to the end of the file however
    // far it grows, so the third entry is covered too; the F_OFD commands also require l_pid to be
    // 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(program, F_OFD_SETLK, &whole), 0);

    LoggedTool tool(directory, {"append", path("more.tsv"), dictionary().string()});
    // The answer is checked only after the unlock. A fatal assertion here would leave the test
    // with the lock held, and the tool's destructor would wait for a process that cannot go on.
    const bool waited = someone_waits_for_a_lock_on(dictionary());
    const VerbEntry added = numbered_entry(3);
    // Offset 2 * 52 = 104 is the end of the two entries, so the third goes right behind them,
    // still under the lock.
    EXPECT_EQ(::pwrite(program, added.bytes.data(), ENTRY_SIZE, 2 * ENTRY_SIZE), 52);
    whole.l_type = F_UNLCK;
    EXPECT_EQ(::fcntl(program, F_OFD_SETLK, &whole), 0);
    ::close(program);
    // Must follow the unlock: before it, the test and the tool would wait for each other.
    const ToolRun run = tool.finish();

    EXPECT_TRUE(waited) << "the tool did not wait for the lock";
    ASSERT_EQ(run.status, 0) << run.err;
    // Had the tool read the dictionary before it got the lock, its new file would lack the third
    // entry and the rename would lose that verb.
    EXPECT_EQ(read_bytes(dictionary()), record_bytes({numbered_entry(1), numbered_entry(2),
                                                      numbered_entry(3), tsv_entry("new")}));
}

} // namespace
} // namespace morvex::testing
