// The directory's removal is left to a watcher process, which outlives every way this one ends.
#include "fuzz/scratch_directory.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace morvex::fuzzing {

namespace {

int pipe_to_watcher = -1;
pid_t watcher = -1;

[[noreturn]] void fail(const char* what, int error) {
    std::fprintf(stderr, "%s: %s\n", what, std::strerror(error));
    std::abort();
}

// Where TMPDIR says; else in memory where the machine has it, as the screens sync every correction
// to the disk.
std::string base_directory() {
    const char* temporary = std::getenv("TMPDIR");
    if (temporary != nullptr && *temporary != '\0') return temporary;
    return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

// A shell in a process group of its own, which no Ctrl+C reaches: it reads the pipe until the pipe
// ends, then removes the directory.
pid_t spawn_watcher(int read_end, const std::string& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, read_end, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // posix_spawn copies the arguments and changes none.
    char* arguments[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                         const_cast<char*>("cat; exec rm -rf -- \"$0\""),
                         const_cast<char*>(directory.c_str()), nullptr};
    pid_t spawned = -1;
    const int error = ::posix_spawn(&spawned, "/bin/sh", &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) fail("posix_spawn /bin/sh", error);
    return spawned;
}

// libFuzzer ends a run that crashed, timed out or ran out of memory with _Exit, past every atexit
// handler. Nothing is written to the pipe, and only this process holds its writing end (closed in
// every program it starts): the pipe ends with this process, however it ends.
void start_watcher(const std::string& directory) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe2", errno);
    watcher = spawn_watcher(ends[0], directory);
    ::close(ends[0]);
    pipe_to_watcher = ends[1];
}

// At a normal end the directory is gone before the process is, so that nothing is left for a
// moment after it either.
void remove_at_exit() {
    ::close(pipe_to_watcher);
    while (::waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::string made_directory() {
    std::string directory = base_directory() + "/morvex-fuzz-XXXXXX";
    if (::mkdtemp(directory.data()) == nullptr) fail(directory.c_str(), errno);
    start_watcher(directory);
    std::atexit(remove_at_exit);
    return directory;
}

} // namespace

const std::string& scratch_directory() {
    static const std::string directory = made_directory();
    return directory;
}

} // namespace morvex::fuzzing
