// What to start and where: the command, its working directory and its environment, made ready
// before fork so that the child only has to call exec.
#pragma once

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace morvex::e2e {

// An ALSA configuration whose default PCM is the null device: the program opens its sound as on
// any machine, and nothing reaches a speaker.
inline constexpr const char* SILENT_ALSA_CONFIG = MORVEX_SILENT_ALSA_CONFIG;

// A limit the child sets on itself before exec, soft and hard alike (e.g. RLIMIT_FSIZE).
struct ResourceLimit {
    int resource;
    rlim_t value;
};

struct Launch {
    std::vector<std::string> command{MORVEX_BINARY};
    // Empty: a fresh scratch directory that lives as long as the session.
    std::filesystem::path working_directory;
    // "NAME=value" entries added to, or replacing, TERM=xterm-256color, LANG and LC_ALL=C.UTF-8,
    // ALSA_CONFIG_PATH=SILENT_ALSA_CONFIG, PATH and HOME; nothing else of the test's environment
    // reaches the child.
    std::vector<std::string> environment;
    // Set in the child only. The braces keep initialisers that end before it free of warnings.
    std::vector<ResourceLimit> limits{};
    // Signals the child starts with blocked, as a parent may hand them on; all others unblocked.
    std::vector<int> blocked_signals{};
};

class PreparedLaunch {
  public:
    PreparedLaunch(const Launch& launch, const std::filesystem::path& working_directory);

    // In the child after fork: default signal handling, the blocked signals, the limits, the
    // working directory, then the command. Only async-signal-safe calls; a failure is reported on
    // stderr with status 127.
    [[noreturn]] void exec() const;

  private:
    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    std::string working_directory_;
    std::vector<ResourceLimit> limits_;
    std::vector<int> blocked_signals_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

} // namespace morvex::e2e
