// The crash-state scenarios' fixture: a folder the programs write in under the call log, every
// state a power cut may leave laid out there in turn, and each checked with the program's file
// work: each acknowledged record whole, each record old or new and never a mix, a dictionary
// replaced whole old or whole new, and the listing, a drill, a correction and an addition working
// on what is left.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

#include "crash_states.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {

// A dictionary's bytes after a write, and the mark that acknowledged it ("" for the start).
struct Version {
    std::string bytes;
    std::string label;
};

// The programs a scenario runs and what its states may hold.
struct Scenario {
    const char* name = "";
    std::vector<std::vector<std::string>> programs;
    // The dictionary's versions, given its bytes once the programs are done.
    std::function<std::vector<Version>(const std::string&)> versions;
    // Each program starts once the one before has ended; else all run together.
    bool in_turn = false;
    // Done to each state before it is laid out: what the file system may do besides the calls.
    std::function<void(DiskState&)> reshape;
    // Where not empty, the program opens each state first in a child under these variables.
    std::vector<std::string> opening_environment;
    // Where the program may write without a journal: an added record torn by the cut.
    bool torn_adds_allowed = false;
};

Scenario scenario_of(const char* name, std::vector<std::vector<std::string>> programs,
                     std::function<std::vector<Version>(const std::string&)> versions);

std::string records(int first, int count);
std::string tsv_of_numbered(int first, int count);
std::string read_all(const std::filesystem::path& path);
Inode inode_of(const std::filesystem::path& path);

class CrashStateTest : public HeadlessTest {
  protected:
    struct Outcome {
        Exploration explored;
        std::size_t failed = 0;
    };

    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path folder() const { return root_ / "d"; }
    std::filesystem::path kept() const { return root_ / "kept"; }
    std::filesystem::path log_path() const { return root_ / "calls.log"; }
    std::string dictionary() const { return (folder() / "verbs.slv").string(); }
    std::string journal() const { return dictionary() + "-journal"; }

    void start_file(const std::string& name, const std::string& bytes) const;
    void write_word_list(const std::string& name, const std::string& text) const;
    std::vector<std::string> driver(const std::string& what, int count, int first) const;
    std::vector<std::string> import_of(const std::string& tsv) const;

    // A child under the environment with these entries added or replaced.
    pid_t spawn(const std::vector<std::string>& words,
                const std::vector<std::string>& entries) const;
    static int wait_for(pid_t child);

    // Runs the scenario's programs, then explores and checks every crash state.
    Outcome explore(const Scenario& scenario);
    Outcome explore(const std::vector<std::vector<std::string>>& programs,
                    const std::function<std::vector<Version>(const std::string&)>& versions,
                    const char* name);

  private:
    void mark(const std::string& label) const;
    void run_programs(const Scenario& scenario) const;
    DiskState keep_files_before();
    void keep_files_after();
    void lay_out(const DiskState& state) const;
    std::string check(const Scenario& scenario, const std::vector<std::string>& allowed);
    std::string check_dictionary(const Scenario& scenario, const std::vector<std::string>& allowed);

    std::filesystem::path root_;
    // The inodes of the files the programs left or found: a state may name any of them.
    std::set<Inode> known_;
};

} // namespace morvex::testing
