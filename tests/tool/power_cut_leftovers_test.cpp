// What a power cut leaves beside a dictionary, as morvex-dict finds it: the new files it never
// renamed over the dictionary, named by check and removed by the next write when no one holds
// them, a record torn in place, put back from the journal before any command reads it, and
// journals left behind by a dictionary renamed alone, or planted by someone else.
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "dictionary/file/record_journal.hpp"
#include "support/dictionary_entries.hpp"
#include "tool_process.hpp"

namespace morvex::testing {
namespace {

class PowerCutLeftoversTest : public ToolFilesTest {
  protected:
    // The names morvex-dict's new files have, and names that only look like them.
    void leave_files() const {
        for (const char* name : {"verbs.slv.Ab12Cd", "verbs.slv.Zz99yy", "verbs.slv.abc",
                                 "verbs.slv.ab_12c", "other.slv.Ab12Cd"})
            write_bytes(path(name), "part of a new dictionary");
    }

    // The dictionary with its second record torn by a cut, the whole record in its journal.
    void tear_second_record(const std::string& dictionary) const {
        write_bytes(path(dictionary), OLD_BYTES);
        const int descriptor = ::open(path(dictionary).c_str(), O_RDWR);
        ASSERT_GE(descriptor, 0);
        {
            JournalledRecord cut(descriptor, path(dictionary));
            ASSERT_TRUE(cut.hold(CORRECTED, ENTRY_SIZE));
        }
        ::close(descriptor);
        write_bytes(path(dictionary), TORN_BYTES);
    }

    static inline const std::string OLD_BYTES = record_bytes(numbered_entries(3));
    static inline const VerbEntry CORRECTED =
        make_entry("understand", "rozumět", "understood", "understood");
    static inline const std::string WHOLE_BYTES = OLD_BYTES.substr(0, ENTRY_SIZE) +
                                                  record_bytes({CORRECTED}) +
                                                  OLD_BYTES.substr(2 * ENTRY_SIZE);
    static inline const std::string TORN_BYTES = OLD_BYTES.substr(0, ENTRY_SIZE) +
                                                 record_bytes({CORRECTED}).substr(0, 30) +
                                                 OLD_BYTES.substr(ENTRY_SIZE + 30);

    // Locked as morvex-dict locks a new file while it writes it.
    int hold_as_written(const std::string& name) const {
        const int descriptor = ::open(path(name).c_str(), O_RDWR);
        struct flock span {};
        span.l_type = F_WRLCK;
        span.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(descriptor, F_OFD_SETLK, &span), 0);
        return descriptor;
    }
};

const std::string LEFT_NOTE =
    ": left over from a write of morvex-dict that was cut short; the next import or append to ";

TEST_F(PowerCutLeftoversTest, CheckNamesLeftoversOfItsDictionaryOnly) {
    write_bytes(path("verbs.slv"), record_bytes(numbered_entries(2)));
    leave_files();
    const ToolRun run = run_tool({"check", path("verbs")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, path("verbs.slv.Ab12Cd") + LEFT_NOTE + path("verbs.slv") + " removes it\n" +
                           path("verbs.slv.Zz99yy") + LEFT_NOTE + path("verbs.slv") +
                           " removes it\n" + path("verbs.slv") + ": 2 verbs, nothing to report\n");
}

TEST_F(PowerCutLeftoversTest, TheNextWriteRemovesTheLeftoversNoOneHolds) {
    write_bytes(path("more.tsv"), "go\tjít\twent\tgone\n");
    for (const char* command : {"import", "append"}) {
        SCOPED_TRACE(command);
        write_bytes(path("verbs.slv"), record_bytes(numbered_entries(2)));
        leave_files();
        const int held = hold_as_written("verbs.slv.Zz99yy");
        const ToolRun run = run_tool({command, path("more.tsv"), path("verbs")});
        ::close(held);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(path("verbs.slv.Ab12Cd") +
                               ": removed, left over from a write of morvex-dict that was cut "
                               "short\n"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(file_names(), (std::vector<std::string>{"more.tsv", "other.slv.Ab12Cd",
                                                          "verbs.slv", "verbs.slv.Zz99yy",
                                                          "verbs.slv.ab_12c", "verbs.slv.abc"}));
        for (const std::string& name : file_names())
            if (name != "more.tsv") std::filesystem::remove(path(name));
    }
}

TEST_F(PowerCutLeftoversTest, AppendPutsBackTheRecordTornInPlaceBeforeReadingIt) {
    const std::string old_bytes = record_bytes(numbered_entries(3));
    const VerbEntry corrected = make_entry("understand", "rozumět", "understood", "understood");
    write_bytes(path("verbs.slv"), old_bytes);
    const int descriptor = ::open(path("verbs.slv").c_str(), O_RDWR);
    ASSERT_GE(descriptor, 0);
    {
        JournalledRecord cut(descriptor, path("verbs.slv"));
        ASSERT_TRUE(cut.hold(corrected, ENTRY_SIZE));
    }
    ::close(descriptor);
    const std::string whole = record_bytes({corrected});
    write_bytes(path("verbs.slv"), old_bytes.substr(0, ENTRY_SIZE) + whole.substr(0, 30) +
                                       old_bytes.substr(ENTRY_SIZE + 30));

    write_bytes(path("more.tsv"), "go\tjít\twent\tgone\n");
    const ToolRun run = run_tool({"append", path("more.tsv"), path("verbs")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(path("verbs.slv")).substr(0, 3 * ENTRY_SIZE),
              old_bytes.substr(0, ENTRY_SIZE) + whole + old_bytes.substr(2 * ENTRY_SIZE));
    EXPECT_EQ(read_bytes(path("verbs.slv-journal")), std::string(88, '\0'));
}

// No command reads the torn record: export would print it, a link carry it to a class, and check
// find nothing wrong with it.
TEST_F(PowerCutLeftoversTest, EveryReaderPutsBackTheRecordTornInPlaceFirst) {
    const struct {
        const char* command;
        std::string shows; // on standard output
    } cases[] = {{"export", "understand\trozumět\tunderstood\tunderstood\n"},
                 {"link", "#slovnik=verbs&v2=T1."},
                 {"check", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        tear_second_record("verbs.slv");
        const ToolRun run = run_tool({c.command, path("verbs")});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
        EXPECT_EQ(read_bytes(path("verbs.slv")), WHOLE_BYTES);
        EXPECT_EQ(read_bytes(path("verbs.slv-journal")), std::string(88, '\0'));
    }
}

// Root may write any file: the command is then run as an ordinary user, through setpriv, from a
// copy in the test's folder, since the build tree may lie where that user may not go.
ToolRun run_tool_as_ordinary_user(const std::filesystem::path& folder,
                                  const std::vector<std::string>& args) {
    if (::geteuid() != 0) return run_tool(args);
    const std::filesystem::path copy = folder / "morvex-dict";
    std::filesystem::copy_file(MORVEX_DICT_BINARY, copy,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    std::vector<std::string> words = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                      "--clear-groups", copy.string()};
    words.insert(words.end(), args.begin(), args.end());
    return run_command(words);
}

TEST_F(PowerCutLeftoversTest, AReaderThatMayNotPutTheRecordBackRefusesToReadIt) {
    tear_second_record("verbs.slv");
    std::filesystem::permissions(directory, std::filesystem::perms(0755));
    std::filesystem::permissions(path("verbs.slv"), std::filesystem::perms(0444));
    std::filesystem::permissions(path("verbs.slv-journal"), std::filesystem::perms(0444));
    for (const char* command : {"export", "link", "check"}) {
        SCOPED_TRACE(command);
        const ToolRun run = run_tool_as_ordinary_user(directory, {command, path("verbs")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("a record cut short by a power cut waits in " +
                               path("verbs.slv-journal") +
                               ", and putting it back needs write "
                               "access to both: nothing is done"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(read_bytes(path("verbs.slv")), TORN_BYTES);
    }
}

TEST_F(PowerCutLeftoversTest, AJournalThatIsAFifoIsNamedAndNeverBlocksAReaderOrAWriter) {
    write_bytes(path("verbs.slv"), OLD_BYTES);
    ASSERT_EQ(::mkfifo(path("verbs.slv-journal").c_str(), 0666), 0);
    write_bytes(path("more.tsv"), "go\tjít\twent\tgone\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", path("verbs")},
          std::vector<std::string>{"append", path("more.tsv"), path("verbs")}}) {
        SCOPED_TRACE(args[0]);
        const ToolRun run = run_tool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(path("verbs.slv-journal") +
                               " is a FIFO, a socket or a device, not a journal: left alone"),
                  std::string::npos)
            << run.err;
    }
    struct stat status {};
    ASSERT_EQ(::lstat(path("verbs.slv-journal").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A dictionary renamed alone leaves its journal under the old name, where no opening of the
// dictionary looks: check names it, and a record of the checked dictionary waiting there.
TEST_F(PowerCutLeftoversTest, CheckNamesTheJournalsOfDictionariesRenamedAlone) {
    write_bytes(path("gone.slv-journal"), std::string(88, '\0'));
    tear_second_record("was.slv");
    std::filesystem::rename(path("was.slv"), path("verbs.slv"));
    const ToolRun run = run_tool({"check", path("verbs")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(path("gone.slv-journal") + ": the journal of " + path("gone.slv") +
                           ", which is not there any more; it holds nothing and may be removed"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find(path("verbs.slv") +
                           ": a record of it cut short by a power cut waits in " +
                           path("was.slv-journal") +
                           ", left there when the dictionary was "
                           "renamed from " +
                           path("was.slv")),
              std::string::npos)
        << run.out;

    std::filesystem::rename(path("was.slv-journal"), path("verbs.slv-journal"));
    const ToolRun again = run_tool({"check", path("verbs")});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(read_bytes(path("verbs.slv")), WHOLE_BYTES);
}

} // namespace
} // namespace morvex::testing
