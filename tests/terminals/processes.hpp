// Programs the real-terminal tests start: a command run to its end with its output, and servers
// (Xvfb, the terminal emulators) kept running until the test ends them by their process id.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace morvex::terminals {

// The program's full path from PATH, or empty when it is not installed.
std::string installed(const std::string& program);

struct CommandResult {
    int status = -1; // the exit status, or -1 when it did not exit normally
    std::string output;
};

// Runs the command with the environment given (nothing else of the test's) and reads its
// standard output to the end.
CommandResult run_command(const std::vector<std::string>& command,
                          const std::vector<std::string>& environment);

// A process started in the background, ended by its own id when the test is done with it.
class BackgroundProcess {
  public:
    // `output_descriptor`, when not -1, becomes the child's descriptor `child_descriptor`.
    BackgroundProcess(const std::vector<std::string>& command,
                      const std::vector<std::string>& environment,
                      const std::filesystem::path& directory, int output_descriptor = -1,
                      int child_descriptor = -1);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

// The environment every program of these tests starts with: PATH, HOME, a UTF-8 locale and the
// silent ALSA configuration, with `extra` added or replacing.
std::vector<std::string> test_environment(const std::vector<std::string>& extra = {});

} // namespace morvex::terminals
