// A program run without a terminal: stdin from a file, stdout and stderr each into a pipe.
#pragma once

#include <filesystem>
#include <string>

#include "child_launch.hpp"
#include "exit_status.hpp"

namespace morvex::e2e {

struct PipedRun {
    std::string standard_output;
    std::string standard_error;
    ExitStatus status;
};

// Runs the command in its own session, so it has no controlling terminal to fall back on, and
// waits for it to end.
PipedRun run_without_terminal(const Launch& launch,
                              const std::filesystem::path& standard_input = "/dev/null");

} // namespace morvex::e2e
