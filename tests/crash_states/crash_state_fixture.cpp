// The scenarios' programs run under the call log, and each state they may leave laid out in the
// folder under its files' own inodes and checked with the program's file work.
#include "crash_state_fixture.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "run/run_state.hpp"
#include "support/dictionary_entries.hpp"

namespace morvex::testing {

namespace fs = std::filesystem;

namespace {

// The states of one crash point beyond which a fixed sample is taken: a bound on the run's time.
constexpr std::size_t MOST_STATES_PER_POINT = 1500;

// An added record the cut left in part: the records before it as they were, then of the new
// record's bytes some there and the rest still zero.
bool is_torn_add(const std::string& bytes, const std::string& from, const std::string& to) {
    if (bytes.size() < from.size() || bytes.size() > to.size() ||
        to.compare(0, from.size(), from) != 0 || bytes.compare(0, from.size(), from) != 0)
        return false;
    for (std::size_t i = from.size(); i < bytes.size(); ++i)
        if (bytes[i] != to[i] && bytes[i] != '\0') return false;
    return true;
}

bool is_allowed(const std::string& bytes, const std::vector<std::string>& allowed, bool torn_adds) {
    for (std::size_t v = 0; v < allowed.size(); ++v) {
        if (bytes == allowed[v]) return true;
        if (torn_adds && v + 1 < allowed.size() && is_torn_add(bytes, allowed[v], allowed[v + 1]))
            return true;
    }
    return false;
}

} // namespace

Scenario scenario_of(const char* name, std::vector<std::vector<std::string>> programs,
                     std::function<std::vector<Version>(const std::string&)> versions) {
    Scenario scenario;
    scenario.name = name;
    scenario.programs = std::move(programs);
    scenario.versions = std::move(versions);
    return scenario;
}

std::string records(int first, int count) {
    std::vector<VerbEntry> entries;
    for (int k = first; k < first + count; ++k) entries.push_back(numbered_entry(k));
    return record_bytes(entries);
}

std::string tsv_of_numbered(int first, int count) {
    std::string text;
    for (int k = first; k < first + count; ++k) {
        const std::string n = std::to_string(k);
        text += "b" + n + "\tc" + n + "\tp" + n + "\tq" + n + "\n";
    }
    return text;
}

// No further than a dictionary's last entry and a byte: a file a record put back far out made
// longer is no version whatever lies there.
std::string read_all(const fs::path& path) {
    constexpr std::size_t MOST = std::size_t{MAX_ENTRIES} * ENTRY_SIZE + 1;
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    char chunk[65536];
    while (bytes.size() < MOST && file.read(chunk, sizeof chunk).gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > MOST) bytes.resize(MOST);
    return bytes;
}

Inode inode_of(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

void CrashStateTest::SetUp() {
    HeadlessTest::SetUp();
    // Where TMPDIR says; else in memory where the machine has it, as the states' checks sync often.
    const char* chosen = std::getenv("TMPDIR");
    const std::string base = chosen != nullptr && *chosen != '\0' ? chosen
                             : ::access("/dev/shm", W_OK) == 0    ? "/dev/shm"
                                                                  : "/tmp";
    std::string pattern = base + "/mvcsXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directory(folder());
    fs::create_directory(kept());
}

void CrashStateTest::TearDown() {
    fs::remove_all(root_);
    HeadlessTest::TearDown();
}

void CrashStateTest::start_file(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder() / name, std::ios::binary) << bytes;
}

void CrashStateTest::write_word_list(const std::string& name, const std::string& text) const {
    std::ofstream(root_ / name, std::ios::binary) << text;
}

std::vector<std::string> CrashStateTest::driver(const std::string& what, int count,
                                                int first) const {
    return {MORVEX_CRASH_DRIVER, what, dictionary(), std::to_string(count), std::to_string(first)};
}

std::vector<std::string> CrashStateTest::import_of(const std::string& tsv) const {
    return {MORVEX_DICT_BINARY, "import", "-q", (root_ / tsv).string(), dictionary()};
}

pid_t CrashStateTest::spawn(const std::vector<std::string>& words,
                            const std::vector<std::string>& entries) const {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    for (const std::string& entry : entries) {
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

int CrashStateTest::wait_for(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CrashStateTest::mark(const std::string& label) const {
    std::ofstream(log_path(), std::ios::app) << "mark\t-1\t\t" << label << '\n';
}

void CrashStateTest::run_programs(const Scenario& scenario) const {
    const std::vector<std::string> logged = call_log_environment(log_path(), "", true);
    const auto& programs = scenario.programs;
    std::vector<pid_t> children;
    const auto finish = [&](std::size_t i) {
        const int status = wait_for(children[i]);
        EXPECT_EQ(status, 0) << programs[i][0];
        if (status == 0 && programs[i][0] == MORVEX_DICT_BINARY) mark("import");
    };
    for (std::size_t i = 0; i < programs.size(); ++i) {
        children.push_back(spawn(programs[i], logged));
        if (scenario.in_turn) finish(i);
    }
    if (!scenario.in_turn)
        for (std::size_t i = 0; i < programs.size(); ++i) finish(i);
}

// The folder's files as they stand, each also linked under its inode, so that a state can give a
// file back its own inode when the programs replace it: the journal knows its dictionary by it.
// The journal itself is never replaced, and with a second name it would be one the program
// must leave alone.
DiskState CrashStateTest::keep_files_before() {
    DiskState state;
    for (const auto& entry : fs::directory_iterator(folder())) {
        const Inode inode = inode_of(entry.path());
        state.names[entry.path().string()] = inode;
        state.bytes[inode] = read_all(entry.path());
        known_.insert(inode);
        if (entry.path() != journal())
            fs::create_hard_link(entry.path(), kept() / std::to_string(inode));
    }
    return state;
}

// From here on each inode has one name: in the folder where a state names it, else in `kept`.
void CrashStateTest::keep_files_after() {
    for (const auto& entry : fs::directory_iterator(folder())) {
        const Inode inode = inode_of(entry.path());
        known_.insert(inode);
        fs::remove(kept() / std::to_string(inode));
    }
}

void CrashStateTest::lay_out(const DiskState& state) const {
    std::vector<fs::path> present;
    for (const auto& entry : fs::directory_iterator(folder())) present.push_back(entry.path());
    for (const fs::path& path : present) {
        const Inode inode = inode_of(path);
        const fs::path slot = kept() / std::to_string(inode);
        if (known_.count(inode) != 0 && !fs::exists(slot))
            fs::rename(path, slot);
        else
            fs::remove(path); // made by an earlier state's check
    }
    for (const auto& [name, inode] : state.names) {
        const fs::path slot = kept() / std::to_string(inode);
        if (fs::exists(slot)) fs::rename(slot, name);
        const auto bytes = state.bytes.find(inode);
        std::ofstream(name, std::ios::binary | std::ios::trunc)
            << (bytes == state.bytes.end() ? std::string() : bytes->second);
    }
}

// With an opening of its own first, the state must be in order after that one alone: the check's
// opening would put back what it left.
std::string CrashStateTest::check(const Scenario& scenario,
                                  const std::vector<std::string>& allowed) {
    if (!scenario.opening_environment.empty()) {
        const int status = wait_for(
            spawn({MORVEX_CRASH_DRIVER, "open", dictionary()}, scenario.opening_environment));
        if (status != 0)
            return "the opening in a child ended with status " + std::to_string(status);
        const std::string bytes = read_all(dictionary());
        if (!is_allowed(bytes, allowed, scenario.torn_adds_allowed))
            return "the opening in a child left " + std::to_string(bytes.size()) +
                   " bytes that are no version the crash point allows";
    }
    return check_dictionary(scenario, allowed);
}

// What the program makes of the state: opening puts back what the journal holds; then the
// dictionary must be one of the versions the crash point allows, and every screen's file work
// must go through on it.
std::string CrashStateTest::check_dictionary(const Scenario& scenario,
                                             const std::vector<std::string>& allowed) {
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
    if (is_allowed(bytes, allowed, scenario.torn_adds_allowed)) return "";
    return "the dictionary holds " + std::to_string(bytes.size()) +
           " bytes that are no version the crash point allows";
}

CrashStateTest::Outcome CrashStateTest::explore(const Scenario& scenario) {
    const DiskState before = keep_files_before();
    run_programs(scenario);
    keep_files_after();
    const std::vector<Version> made = scenario.versions(read_all(dictionary()));
    const std::vector<FileCall> calls = file_calls(read_call_log(log_path()));
    std::map<std::string, std::size_t> acknowledged_at;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].kind == FileCall::Kind::mark) acknowledged_at[calls[i].label] = i;

    Outcome outcome;
    const auto visit = [&](std::size_t made_calls, const DiskState& state) {
        // The last version acknowledged by then, or any later one.
        std::size_t last = 0;
        for (std::size_t v = 1; v < made.size(); ++v)
            if (const auto at = acknowledged_at.find(made[v].label);
                at != acknowledged_at.end() && at->second < made_calls)
                last = v;
        std::vector<std::string> allowed;
        for (std::size_t v = last; v < made.size(); ++v) allowed.push_back(made[v].bytes);
        DiskState laid = state;
        if (scenario.reshape) scenario.reshape(laid);
        lay_out(laid);
        const std::string fault = check(scenario, allowed);
        if (fault.empty()) return;
        if (++outcome.failed <= 3)
            ADD_FAILURE() << scenario.name << ", a power cut after call " << made_calls << " of "
                          << calls.size() << ": " << fault;
    };
    outcome.explored = explore_crash_states(before, calls, MOST_STATES_PER_POINT, visit);
    std::cout << scenario.name << ": " << outcome.explored.points << " crash points, "
              << outcome.explored.states << " states (" << outcome.explored.sampled_points
              << " points sampled), " << outcome.failed << " failed\n";
    return outcome;
}

CrashStateTest::Outcome
CrashStateTest::explore(const std::vector<std::vector<std::string>>& programs,
                        const std::function<std::vector<Version>(const std::string&)>& versions,
                        const char* name) {
    return explore(scenario_of(name, programs, versions));
}

} // namespace morvex::testing
