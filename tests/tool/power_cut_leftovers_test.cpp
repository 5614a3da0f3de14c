// What a power cut leaves beside a dictionary, as morvex-dict finds it: the new files it never
// renamed over the dictionary, named by check and removed by the next write when no one holds
// them, and a record torn in place, put back from the journal before it is read.
#include <fcntl.h>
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

} // namespace
} // namespace morvex::testing
