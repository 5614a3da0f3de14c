// fork and exec with a chosen environment, and the reading of a command's output.
#include "processes.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_launch.hpp"

namespace morvex::terminals {

namespace {

// Starts programs with fork and execve under an environment passed in by the caller, and either
// collects a program's output to its end or keeps it running as a BackgroundProcess. Both ways end
// in exec_in_child, which never returns to the test's code. execve does not search PATH, so
// commands need the full path that installed finds, and test_environment makes the variable list.
// A BackgroundProcess owns its child: running reaps it once it has ended, and the destructor
// terminates and reaps one that is still alive.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    // execve reads both arrays up to a null pointer. The other pointers lead into the caller's
    // strings, which must stay alive and unchanged until then.
    pointers.push_back(nullptr);
    return pointers;
}

// "PATH=/bin" gives "PATH"; an entry without '=' is taken whole as its name.
std::string name_of(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

[[noreturn]] void exec_in_child(std::vector<std::string>& arguments,
                                std::vector<std::string>& variables) {
    // Ignored signals and the blocked mask survive execve. Without both resets a program could
    // inherit a blocked or ignored SIGTERM, and the destructor's signal would not end it.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        std::signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The first argument is also the file to run. If execve fails, as it does for the empty path
    // of a program that is not installed, the child exits with 127.
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(variables);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

} // namespace

std::string installed(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    // For "/usr/bin:/bin" the start moves from 0 to 9 and then to 14, past the length of 13, which
    // ends the search.
    for (std::size_t start = 0; start <= directories.size();) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const std::string candidate = directories.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

std::vector<std::string> test_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> variables = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                          std::string("ALSA_CONFIG_PATH=") +
                                              e2e::SILENT_ALSA_CONFIG};
    const char* path = std::getenv("PATH");
    variables.push_back(std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"));
    if (const char* home = std::getenv("HOME"); home != nullptr)
        variables.push_back(std::string("HOME=") + home);
    for (const std::string& entry : extra) {
        bool replaced = false;
        // The scan also covers entries added from extra, so a name given twice there ends up once,
        // with the later value.
        for (std::string& existing : variables)
            if (name_of(existing) == name_of(entry)) {
                existing = entry;
                replaced = true;
            }
        if (!replaced) variables.push_back(entry);
    }
    return variables;
}

CommandResult run_command(const std::vector<std::string>& command,
                          const std::vector<std::string>& environment) {
    std::vector<std::string> arguments = command;
    std::vector<std::string> variables = environment;
    int pipe_ends[2];
    // Close-on-exec drops the child's original pipe ends at execve, while the copy made on
    // standard output stays open.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe_ends[1], STDOUT_FILENO);
        const int null_input = ::open("/dev/null", O_RDONLY);
        if (null_input >= 0) ::dup2(null_input, STDIN_FILENO);
        exec_in_child(arguments, variables);
    }
    ::close(pipe_ends[1]);
    CommandResult result;
    char buffer[4096];
    // The read reports the end only when no write end is left open, which is why the parent has
    // closed its own. Draining the pipe before waitpid keeps a child with much output from
    // blocking on a full pipe while the parent waits for it.
    for (;;) {
        const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_ends[0]);
    int wait_status = 0;
    // A failed fork or a child ended by a signal leaves the status at -1.
    if (child > 0 && ::waitpid(child, &wait_status, 0) == child && WIFEXITED(wait_status))
        result.status = WEXITSTATUS(wait_status);
    return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& command,
                                     const std::vector<std::string>& environment,
                                     const std::filesystem::path& directory, int output_descriptor,
                                     int child_descriptor) {
    std::vector<std::string> arguments = command;
    std::vector<std::string> variables = environment;
    const std::string where = directory.string();
    pid_ = ::fork();
    if (pid_ == 0) {
        // dup2 normally gives a copy without close-on-exec, but does nothing when both numbers are
        // equal; clearing the flag covers that case too.
        if (output_descriptor >= 0) {
            ::dup2(output_descriptor, child_descriptor);
            ::fcntl(child_descriptor, F_SETFD, 0);
        }
        const int null_input = ::open("/dev/null", O_RDWR);
        if (null_input >= 0) {
            ::dup2(null_input, STDIN_FILENO);
            ::dup2(null_input, STDOUT_FILENO);
        }
        // This runs in the child, so the parent learns of a missing directory only by running()
        // turning false.
        if (!where.empty() && ::chdir(where.c_str()) != 0) ::_exit(127);
        exec_in_child(arguments, variables);
    }
}

bool BackgroundProcess::running() {
    if (pid_ <= 0 || reaped_) return false;
    int wait_status = 0;
    // With WNOHANG the call returns 0 while the child lives. Once it is reaped its id may go to
    // another process, so reaped_ stops further waits and signals.
    if (::waitpid(pid_, &wait_status, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

BackgroundProcess::~BackgroundProcess() {
    if (pid_ <= 0 || !running()) return;
    ::kill(pid_, SIGTERM);
    int wait_status = 0;
    ::waitpid(pid_, &wait_status, 0);
}

} // namespace morvex::terminals
