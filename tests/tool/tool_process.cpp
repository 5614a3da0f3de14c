// The tool started with posix_spawn, its outputs caught in unnamed temporary files.
#include "tool_process.hpp"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace morvex::testing {

namespace {

// Rewinds first because the child wrote through a duplicate of this descriptor, and duplicates
// share one file offset. Closing the file also deletes it, so the caller must not use it
// afterwards.
std::string read_back(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// Whether one of the settings sets the variable that `setting` sets.
bool sets_the_same(const std::vector<std::string>& settings, std::string_view setting) {
    // The name keeps its '=': "LC_ALL=C" is looked up as "LC_ALL=", which cannot match a longer
    // name. Without any '=', npos + 1 wraps to 0 and the empty name matches whatever setting is
    // there.
    const std::string_view name = setting.substr(0, setting.find('=') + 1);
    return std::any_of(settings.begin(), settings.end(),
                       [&](const std::string& own) { return own.starts_with(name); });
}

// The command run to its end, its standard input `input` unless that is -1.
ToolRun run_to_end(std::vector<std::string> words, const std::vector<std::string>& environment,
                   int input) {
    // These pointers reach into `words`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The messages are English and so are the system's reasons, whatever the user's locale,
    // unless the test asks for another.
    std::vector<std::string> settings = environment;
    // The order decides who wins: the test's own settings, then English, then what is inherited,
    // each added only if its name is not yet set.
    for (const char* english : {"LC_ALL=C", "LANGUAGE="})
        if (!sets_the_same(settings, english)) settings.emplace_back(english);
    for (char** inherited = environ; *inherited != nullptr; ++inherited)
        if (!sets_the_same(settings, *inherited)) settings.emplace_back(*inherited);
    std::vector<char*> envp;
    // Pointers are taken only once `settings` has stopped growing, since a reallocation would
    // leave them dangling.
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);

    // Files, unlike pipes, cannot fill up and block the child, so both outputs can wait to be read
    // until it has ended.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), STDERR_FILENO);
    // The duplicate made by dup2 loses close-on-exec, so a pipe end opened with O_CLOEXEC still
    // reaches the child as its standard input.
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    ToolRun run;
    int wait_status = 0;
    // A failed spawn or a death by signal leaves the status ToolRun starts with.
    if (spawned == 0 && waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status))
        run.status = WEXITSTATUS(wait_status);
    run.out = read_back(out);
    run.err = read_back(err);
    return run;
}

std::vector<std::string> tool_words(const std::vector<std::string>& args) {
    std::vector<std::string> words{MORVEX_DICT_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

} // namespace

ToolRun run_tool(const std::vector<std::string>& args,
                 const std::vector<std::string>& environment) {
    return run_to_end(tool_words(args), environment, -1);
}

ToolRun run_command(const std::vector<std::string>& words) {
    return run_to_end(words, {}, -1);
}

std::vector<std::string> czech_messages() {
    // Only a probe: the empty list tells the caller that this system lacks the locale.
    const locale_t utf8 = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t{});
    if (utf8 == locale_t{}) return {};
    freelocale(utf8);
    return {"LC_ALL=C.UTF-8", "LANGUAGE=cs", "MORVEX_DICT_LOCALEDIR=" MORVEX_DICT_LOCALE_DIR};
}

ToolRun run_tool_fed(const std::vector<std::string>& args, const std::function<void(int)>& feed) {
    int ends[2];
    // Were the child to inherit the writing end, it would never see the end of its input.
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    std::thread feeder([&] {
        // The broken pipe is a failed write on this thread, not a signal ending the tests.
        sigset_t pipe_signal;
        // Blocked on this thread alone, so the tool, spawned from the other one, does not inherit
        // the mask.
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        feed(ends[1]);
        close(ends[1]);
    });
    ToolRun run = run_to_end(tool_words(args), {}, ends[0]);
    // Closed before the join: if the tool quits early, a feeder stuck on a full pipe then gets a
    // failed write instead of waiting forever.
    close(ends[0]);
    feeder.join();
    return run;
}

// A file that cannot be opened reads as an empty string.
std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

void ToolFilesTest::SetUp() {
    std::string name =
        (std::filesystem::temp_directory_path() / "morvex-dict-test.XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, hence the modifiable string.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    directory = name;
}

void ToolFilesTest::TearDown() {
    std::filesystem::remove_all(directory);
}

std::vector<std::string> ToolFilesTest::file_names() const {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(directory))
        names.push_back(file.path().filename().string());
    // Directory order is unspecified. Sorting is by byte, so "verbs.slv.Zz99yy" comes before
    // "verbs.slv.ab_12c".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace morvex::testing
