// The child's environment and the exec after fork.
#include "child_launch.hpp"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace morvex::e2e {

namespace {

// The variables the child starts with; a value from the test's own environment when it has one.
std::vector<std::string> base_environment() {
    std::vector<std::string> variables = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                          std::string("ALSA_CONFIG_PATH=") + SILENT_ALSA_CONFIG};
    // An unset PATH gets a plain default, while an unset HOME is left out altogether.
    const char* path = std::getenv("PATH");
    variables.push_back(std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"));
    if (const char* home = std::getenv("HOME"); home != nullptr)
        variables.push_back(std::string("HOME=") + home);
    return variables;
}

// An entry without "=" is a name in full: find gives npos and substr then takes everything.
std::string variable_name(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// Keeps one entry per name: TERM=dumb overwrites TERM=xterm-256color in its place, and a new name
// goes to the end. Of two entries with one name, the later wins.
void set_variable(std::vector<std::string>& variables, const std::string& entry) {
    for (std::string& existing : variables) {
        if (variable_name(existing) == variable_name(entry)) {
            existing = entry;
            return;
        }
    }
    variables.push_back(entry);
}

// The pointers lead into the strings' own buffers, so the strings must not be changed or added to
// afterwards. The closing null marks the end for execve.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void report(const char* what, const char* detail) {
    (void)!::write(STDERR_FILENO, what, std::strlen(what));
    (void)!::write(STDERR_FILENO, detail, std::strlen(detail));
    (void)!::write(STDERR_FILENO, "\n", 1);
}

} // namespace

PreparedLaunch::PreparedLaunch(const Launch& launch, const std::filesystem::path& working_directory)
    : arguments_(launch.command), environment_(base_environment()),
      working_directory_(working_directory.string()), limits_(launch.limits),
      blocked_signals_(launch.blocked_signals) {
    // The pointer lists are built only after this loop, which may still replace or move strings.
    for (const std::string& entry : launch.environment) set_variable(environment_, entry);
    argv_ = pointers_to(arguments_);
    envp_ = pointers_to(environment_);
}

void PreparedLaunch::exec() const {
    // An ignored signal stays ignored across exec, so the test's own settings would otherwise
    // reach the program.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        std::signal(signal_number, SIG_DFL);
    // The signal mask outlives exec as well; SIG_SETMASK replaces the inherited one instead of
    // adding to it.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal_number : blocked_signals_) sigaddset(&blocked, signal_number);
    ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
    for (const ResourceLimit& limit : limits_) {
        const rlimit value{limit.value, limit.value};
        if (::setrlimit(limit.resource, &value) != 0) {
            report("cannot set a resource limit for ", argv_[0]);
            ::_exit(127);
        }
    }
    // Comes before execve, so a relative command path is resolved from the working directory.
    if (::chdir(working_directory_.c_str()) != 0) {
        report("cannot enter the working directory ", working_directory_.c_str());
        ::_exit(127);
    }
    ::execve(argv_[0], argv_.data(), envp_.data());
    // Reached only when execve fails. _exit skips the exit handlers and the stdio buffers copied
    // from the test.
    report("cannot start ", argv_[0]);
    ::_exit(127);
}

} // namespace morvex::e2e
