// What to start and where: the command, its working directory and its environment, made ready
// before fork so that the child only has to call exec.
#pragma once

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace morvex::e2e {

struct Launch {
    std::vector<std::string> command{MORVEX_BINARY};
    // Empty: a fresh scratch directory that lives as long as the session.
    std::filesystem::path working_directory;
    // "NAME=value" entries added to, or replacing, TERM=xterm-256color, LANG and LC_ALL=C.UTF-8,
    // PATH and HOME; nothing else of the test's environment reaches the child.
    std::vector<std::string> environment;
};

struct ResourceLimit {
    int resource; // RLIMIT_FSIZE, RLIMIT_NOFILE, ...
    rlim_t value; // both the soft and the hard limit
};

// What the child is held to from its first instruction: limits, and signals it finds blocked.
struct ChildConditions {
    std::vector<ResourceLimit> limits;
    std::vector<int> blocked_signals;
};

class PreparedLaunch {
  public:
    PreparedLaunch(const Launch& launch, const std::filesystem::path& working_directory,
                   ChildConditions conditions = {});

    // In the child after fork: default signal handling, the conditions, the working directory,
    // then the command. Only async-signal-safe calls; a failure is reported on stderr with status
    // 127.
    [[noreturn]] void exec() const;

  private:
    ChildConditions conditions_;
    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    std::string working_directory_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

} // namespace morvex::e2e
