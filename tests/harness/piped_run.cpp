// fork with two pipes, read both until the program closes them, then waitpid.
#include "piped_run.hpp"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

#include "scratch_directory.hpp"

namespace morvex::e2e {

namespace {

// Runs a program with its input from a file and its two outputs in pipes, and returns what it
// wrote and how it ended. The parent drains both pipes in collect and only then calls waitpid,
// since a program blocked on a full pipe would never end. Failures of pipe2, fork, poll and
// waitpid are thrown with the errno they left.
[[noreturn]] void fail(const char* call) {
    throw std::system_error(errno, std::generic_category(), call);
}

void make_pipe(int ends[2]) {
    // Close-on-exec keeps the program from inheriting the four original ends; the copies dup2
    // makes do not carry the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe2");
}

// Reads both pipes to their ends.
void collect(int output, int error, PipedRun& result) {
    pollfd watched[2] = {{output, POLLIN, 0}, {error, POLLIN, 0}};
    std::string* sinks[2] = {&result.standard_output, &result.standard_error};
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            fail("poll");
        }
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(watched[i].fd, buffer, sizeof buffer);
            // An interrupted read leaves the pipe for the next round; end of file and other errors
            // both finish it.
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(watched[i].fd);
                // poll skips negative descriptors, so a finished pipe does not wake the loop
                // again.
                watched[i].fd = -1;
                --open_pipes;
            }
        }
    }
}

} // namespace

PipedRun run_without_terminal(const Launch& launch, const std::filesystem::path& standard_input) {
    std::unique_ptr<ScratchDirectory> scratch;
    if (launch.working_directory.empty()) scratch = std::make_unique<ScratchDirectory>();
    const PreparedLaunch prepared(launch, scratch ? scratch->path() : launch.working_directory);
    const std::string input_path = standard_input.string();
    int output[2];
    int error[2];
    make_pipe(output);
    make_pipe(error);
    const pid_t child = ::fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        const int input = ::open(input_path.c_str(), O_RDONLY);
        if (::setsid() < 0 || input < 0 || ::dup2(input, 0) < 0 || ::dup2(output[1], 1) < 0 ||
            ::dup2(error[1], 2) < 0)
            ::_exit(127);
        prepared.exec();
    }
    ::close(output[1]);
    ::close(error[1]);
    // The parent's write ends are closed above because a pipe reports its end only when no process
    // holds one.
    PipedRun result;
    collect(output[0], error[0], result);
    int wait_status = 0;
    while (::waitpid(child, &wait_status, 0) < 0)
        if (errno != EINTR) fail("waitpid");
    result.status = ExitStatus::from_wait(wait_status);
    return result;
}

} // namespace morvex::e2e
