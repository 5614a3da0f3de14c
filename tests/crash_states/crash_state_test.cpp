// Every state a power cut can leave in the middle of the program's and morvex-dict's writes,
// rebuilt from their recorded calls and checked: each acknowledged record whole, each record
// old or new and never a mix, a dictionary replaced whole old or whole new, and the listing, a
// drill, a correction and an addition working on what is left.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/shared/run_state.hpp"
#include "crash_states.hpp"
#include "support/dictionary_entries.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

namespace fs = std::filesystem;

// The states of one crash point beyond which a fixed sample is taken: a bound on the run's time.
constexpr std::size_t MOST_STATES_PER_POINT = 1500;

// A dictionary's bytes after a write, and the mark that acknowledged it ("" for the start).
struct Version {
    std::string bytes;
    std::string label;
};

std::string read_all(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Inode inode_of(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string tsv_of_numbered(int first, int count) {
    std::string text;
    for (int k = first; k < first + count; ++k) {
        const std::string n = std::to_string(k);
        text += "b" + n + "\tc" + n + "\tp" + n + "\tq" + n + "\n";
    }
    return text;
}

class CrashStateTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // In memory where the machine has it: the states' checks sync often.
        const bool in_memory = ::access("/dev/shm", W_OK) == 0;
        char pattern[64];
        std::snprintf(pattern, sizeof pattern, "%s/mvcsXXXXXX", in_memory ? "/dev/shm" : "/tmp");
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directory(folder());
        fs::create_directory(kept());
    }
    void TearDown() override {
        fs::remove_all(root_);
        HeadlessTest::TearDown();
    }

    fs::path folder() const { return root_ / "d"; }
    fs::path kept() const { return root_ / "kept"; }
    fs::path log_path() const { return root_ / "calls.log"; }
    std::string dictionary() const { return (folder() / "verbs.slv").string(); }

    void start_file(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder() / name, std::ios::binary) << bytes;
    }

    pid_t spawn(const std::vector<std::string>& words) const {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable)
            variables.emplace_back(*variable);
        for (const std::string& entry : call_log_environment(log_path(), "", true)) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(variables, [&name](const std::string& variable) {
                return variable.rfind(name, 0) == 0;
            });
            variables.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
        for (const std::string& variable : variables)
            envp.push_back(const_cast<char*>(variable.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        pid_t child = -1;
        EXPECT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
        return child;
    }

    static int wait_for(pid_t child) {
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status)
                                                                          : -1;
    }

    void mark(const std::string& label) const {
        std::ofstream(log_path(), std::ios::app) << "mark\t-1\t\t" << label << '\n';
    }

    std::vector<std::string> driver(const std::string& what, int count, int first) const {
        return {MORVEX_CRASH_DRIVER, what, dictionary(), std::to_string(count),
                std::to_string(first)};
    }
    std::vector<std::string> import_of(const std::string& tsv) const {
        return {MORVEX_DICT_BINARY, "import", "-q", (root_ / tsv).string(), dictionary()};
    }
    void write_word_list(const std::string& name, const std::string& text) const {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }

    // The folder's files as they stand, each also linked under its inode, so that a state can
    // give a file back its own inode: the journal knows its dictionary by it.
    DiskState keep_files() const {
        DiskState state;
        for (const auto& entry : fs::directory_iterator(folder())) {
            const Inode inode = inode_of(entry.path());
            state.names[entry.path().string()] = inode;
            state.bytes[inode] = read_all(entry.path());
            const fs::path link = kept() / std::to_string(inode);
            if (!fs::exists(link)) fs::create_hard_link(entry.path(), link);
        }
        return state;
    }

    // A dictionary gets its own inode back; a journal is made anew, since a journal with a second
    // name is one the program may not trust.
    void lay_out(const DiskState& state) const {
        for (const auto& entry : fs::directory_iterator(folder())) fs::remove(entry.path());
        for (const auto& [name, inode] : state.names) {
            const fs::path link = kept() / std::to_string(inode);
            if (fs::exists(link) && !name.ends_with("-journal")) fs::create_hard_link(link, name);
            const auto bytes = state.bytes.find(inode);
            std::ofstream(name, std::ios::binary | std::ios::trunc)
                << (bytes == state.bytes.end() ? std::string() : bytes->second);
        }
    }

    // What the program makes of the state: opening puts back what the journal holds; then the
    // dictionary must be one of the versions the crash point allows, and every screen's file
    // work must go through on it.
    std::string check(const std::vector<std::string>& allowed) {
        reset_run();
        attach_console(keys, tones);
        std::string bytes;
        try {
            dictionary_file.open_existing(dictionary());
            bytes = read_all(dictionary());
            const std::uint16_t count = dictionary_file.entry_count();
            VerbEntry entry;
            for (std::uint16_t k = 0; k < count; ++k) dictionary_file.read_entry(entry);
            if (count > 0) {
                dictionary_file.seek_entry(count / 2);
                dictionary_file.read_entry(entry);
                dictionary_file.seek_entry(0);
                dictionary_file.write_entry(numbered_entry(99));
            }
            dictionary_file.append_entry(numbered_entry(98));
            dictionary_file.open_existing(dictionary());
            if (dictionary_file.entry_count() != count + 1)
                return "the addition left " + std::to_string(dictionary_file.entry_count()) +
                       " entries of " + std::to_string(count + 1);
            dictionary_file.close_dictionary();
        } catch (const RunEnd& ended) {
            return "the file work stopped with error " + std::to_string(ended.status);
        }
        for (const std::string& version : allowed)
            if (bytes == version) return "";
        return "the dictionary holds " + std::to_string(bytes.size()) +
               " bytes that are no version the crash point allows";
    }

    struct Outcome {
        Exploration explored;
        std::size_t failed = 0;
    };

    // Runs the scenario's programs together, then explores and checks every crash state.
    Outcome explore(const std::vector<std::vector<std::string>>& programs,
                    const std::function<std::vector<Version>(const std::string&)>& versions,
                    const char* name) {
        const DiskState before = keep_files();
        std::vector<pid_t> children;
        for (const auto& words : programs) children.push_back(spawn(words));
        for (std::size_t i = 0; i < children.size(); ++i) {
            const int status = wait_for(children[i]);
            EXPECT_EQ(status, 0) << programs[i][0];
            if (status == 0 && programs[i][0] == MORVEX_DICT_BINARY) mark("import");
        }
        keep_files();
        const std::vector<Version> made = versions(read_all(dictionary()));
        const std::vector<FileCall> calls = file_calls(read_call_log(log_path()));
        std::map<std::string, std::size_t> acknowledged_at;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].kind == FileCall::Kind::mark) acknowledged_at[calls[i].label] = i;

        Outcome outcome;
        outcome.explored =
            explore_crash_states(before, calls, MOST_STATES_PER_POINT,
                                 [&](std::size_t made_calls, const DiskState& state) {
                                     // The last version acknowledged by then, or any later one.
                                     std::size_t last = 0;
                                     for (std::size_t v = 1; v < made.size(); ++v)
                                         if (const auto at = acknowledged_at.find(made[v].label);
                                             at != acknowledged_at.end() && at->second < made_calls)
                                             last = v;
                                     std::vector<std::string> allowed;
                                     for (std::size_t v = last; v < made.size(); ++v)
                                         allowed.push_back(made[v].bytes);
                                     lay_out(state);
                                     const std::string fault = check(allowed);
                                     if (fault.empty()) return;
                                     if (++outcome.failed <= 3)
                                         ADD_FAILURE()
                                             << name << ", a power cut after call " << made_calls
                                             << " of " << calls.size() << ": " << fault;
                                 });
        std::cout << name << ": " << outcome.explored.points << " crash points, "
                  << outcome.explored.states << " states (" << outcome.explored.sampled_points
                  << " points sampled), " << outcome.failed << " failed\n";
        return outcome;
    }

    fs::path root_;
};

std::string records(int first, int count) {
    std::vector<VerbEntry> entries;
    for (int k = first; k < first + count; ++k) entries.push_back(numbered_entry(k));
    return record_bytes(entries);
}

// Nine records before them: the first added record, bytes 468 to 519, crosses a sector boundary.
TEST_F(CrashStateTest, ASeriesOfAdds) {
    start_file("verbs.slv", records(1, 9));
    const Outcome outcome = explore(
        {driver("adds", 3, 10)},
        [](const std::string&) {
            return std::vector<Version>{{records(1, 9), ""},
                                        {records(1, 10), "add:1"},
                                        {records(1, 11), "add:2"},
                                        {records(1, 12), "add:3"}};
        },
        "a series of adds");
    EXPECT_EQ(outcome.failed, 0u);
}

TEST_F(CrashStateTest, ACorrectionAcrossASectorBoundary) {
    start_file("verbs.slv", records(1, 12));
    const std::string corrected =
        records(1, 9) +
        record_bytes({make_entry("understand", "rozumět", "understood", "understood")}) +
        records(11, 2);
    const Outcome outcome = explore(
        {driver("correct", 1, 9)},
        [&](const std::string&) {
            return std::vector<Version>{{records(1, 12), ""}, {corrected, "correct"}};
        },
        "a correction across a sector boundary");
    EXPECT_EQ(outcome.failed, 0u);
}

TEST_F(CrashStateTest, ACreateOfTwenty) {
    start_file("verbs.slv", records(101, 5));
    const Outcome outcome = explore(
        {driver("create", 20, 1)},
        [](const std::string&) {
            std::vector<Version> versions = {{records(101, 5), ""}};
            for (int k = 0; k <= 20; ++k)
                versions.push_back({records(1, k), "create:" + std::to_string(k)});
            return versions;
        },
        "a create of 20");
    EXPECT_EQ(outcome.failed, 0u);
}

TEST_F(CrashStateTest, AnImportOverADictionary) {
    start_file("verbs.slv", records(101, 5));
    write_word_list("new.tsv", tsv_of_numbered(1, 20));
    const Outcome outcome = explore(
        {import_of("new.tsv")},
        [](const std::string& last) {
            return std::vector<Version>{{records(101, 5), ""}, {last, "import"}};
        },
        "an import over a dictionary");
    EXPECT_EQ(outcome.failed, 0u);
}

// Whichever of the two takes the dictionary's lock first, the add is in the old dictionary that
// the import replaces, or behind the import's verbs.
TEST_F(CrashStateTest, AnAddRacingAnImport) {
    start_file("verbs.slv", records(101, 5));
    write_word_list("new.tsv", tsv_of_numbered(1, 20));
    const Outcome outcome = explore(
        {driver("adds", 1, 50), import_of("new.tsv")},
        [](const std::string& last) {
            const std::string added = records(50, 1);
            const std::string imported = last.substr(0, 20 * ENTRY_SIZE);
            if (last.size() == 21 * ENTRY_SIZE)
                return std::vector<Version>{
                    {records(101, 5), ""}, {imported, "import"}, {last, "add:1"}};
            return std::vector<Version>{
                {records(101, 5), ""}, {records(101, 5) + added, "add:1"}, {last, "import"}};
        },
        "an add racing an import");
    EXPECT_EQ(outcome.failed, 0u);
}

} // namespace
} // namespace morvex::testing
