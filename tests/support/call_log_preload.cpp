// Preloaded into morvex or morvex-dict by the tests that check the order in which a dictionary
// is locked, written, synced and renamed, and in which the frames reach the terminal. Each call
// of interest becomes one line of the file MORVEX_CALL_LOG names, written with one system call so
// that lines of the program's threads never mix. MORVEX_FAIL_SYNC ("fdatasync:N" or "fsync:N")
// makes the Nth call of that kind fail as a full disk does.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

template <typename Function> Function next_definition(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The log is written with raw system calls, which nothing here intercepts.
int log_descriptor() {
    static const int descriptor = [] {
        const char* path = std::getenv("MORVEX_CALL_LOG");
        if (path == nullptr) return -1;
        return static_cast<int>(
            ::syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    }();
    return descriptor;
}

// What the descriptor names: a path, "/dev/pts/N" for a terminal, "pipe:[...]" and the like.
void name_of(int descriptor, char* name, std::size_t size) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    const long length = ::syscall(SYS_readlinkat, AT_FDCWD, link, name, size - 1);
    name[length > 0 ? length : 0] = '\0';
}

// One line: the call, the descriptor, what it names, then the values, all split by tabs.
void log_line(const char* call, int descriptor, const char* values_format, ...) {
    const int log = log_descriptor();
    if (log < 0 || descriptor == log) return;
    const int saved_errno = errno;
    char name[512];
    if (descriptor >= 0)
        name_of(descriptor, name, sizeof name);
    else
        name[0] = '\0';
    char line[1024];
    int length = std::snprintf(line, sizeof line, "%s\t%d\t%s", call, descriptor, name);
    va_list values;
    va_start(values, values_format);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line)
        length += std::vsnprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                                 values_format, values);
    va_end(values);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line - 1) {
        line[length++] = '\n';
        (void)::syscall(SYS_write, log, line, static_cast<std::size_t>(length));
    }
    errno = saved_errno;
}

// True when this call of the kind is the one MORVEX_FAIL_SYNC names.
bool fails_now(const char* kind, std::atomic<int>& calls) {
    const int number = ++calls;
    const char* failing = std::getenv("MORVEX_FAIL_SYNC");
    if (failing == nullptr) return false;
    const std::size_t kind_length = std::strlen(kind);
    return std::strncmp(failing, kind, kind_length) == 0 && failing[kind_length] == ':' &&
           std::atoi(failing + kind_length + 1) == number;
}

std::atomic<int> fdatasync_calls{0};
std::atomic<int> fsync_calls{0};

int logged_sync(const char* kind, std::atomic<int>& calls, int descriptor, int (*real)(int)) {
    int result = 0;
    if (fails_now(kind, calls)) {
        errno = ENOSPC;
        result = -1;
    } else {
        result = real(descriptor);
    }
    log_line(kind, descriptor, "\t%d", result);
    return result;
}

ssize_t logged_pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) {
    static const auto real =
        next_definition<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite");
    const ssize_t result = real(descriptor, bytes, count, offset);
    log_line("pwrite", descriptor, "\t%lld\t%zd", static_cast<long long>(offset), result);
    return result;
}

int logged_fcntl(int descriptor, int command, void* argument) {
    static const auto real = next_definition<int (*)(int, int, ...)>("fcntl");
    const int result = real(descriptor, command, argument);
    const bool locking = command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK ||
                         command == F_OFD_SETLKW;
    if (locking) {
        const auto* span = static_cast<const struct flock*>(argument);
        const char* type = span->l_type == F_UNLCK ? "unlock" : "lock";
        const char* kind = command == F_OFD_SETLK || command == F_OFD_SETLKW ? "ofd" : "process";
        log_line(type, descriptor, "\t%s\t%c\t%lld\t%lld\t%d", kind,
                 span->l_type == F_WRLCK   ? 'W'
                 : span->l_type == F_RDLCK ? 'R'
                                           : 'U',
                 static_cast<long long>(span->l_start), static_cast<long long>(span->l_len),
                 result);
    }
    return result;
}

} // namespace

extern "C" {

ssize_t write(int descriptor, const void* bytes, std::size_t count) {
    static const auto real = next_definition<ssize_t (*)(int, const void*, std::size_t)>("write");
    const ssize_t result = real(descriptor, bytes, count);
    log_line("write", descriptor, "\t%zd", result);
    return result;
}

ssize_t read(int descriptor, void* bytes, std::size_t count) {
    static const auto real = next_definition<ssize_t (*)(int, void*, std::size_t)>("read");
    const ssize_t result = real(descriptor, bytes, count);
    log_line("read", descriptor, "\t%zd", result);
    return result;
}

ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) {
    return logged_pwrite(descriptor, bytes, count, offset);
}

ssize_t pwrite64(int descriptor, const void* bytes, std::size_t count, off_t offset) {
    return logged_pwrite(descriptor, bytes, count, offset);
}

int fdatasync(int descriptor) {
    static const auto real = next_definition<int (*)(int)>("fdatasync");
    return logged_sync("fdatasync", fdatasync_calls, descriptor, real);
}

int fsync(int descriptor) {
    static const auto real = next_definition<int (*)(int)>("fsync");
    return logged_sync("fsync", fsync_calls, descriptor, real);
}

int fcntl(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return logged_fcntl(descriptor, command, argument);
}

int fcntl64(int descriptor, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return logged_fcntl(descriptor, command, argument);
}

int fstat(int descriptor, struct stat* status) {
    static const auto real = next_definition<int (*)(int, struct stat*)>("fstat");
    const int result = real(descriptor, status);
    log_line("fstat", descriptor, "\t%d", result);
    return result;
}

int rename(const char* from, const char* to) {
    static const auto real = next_definition<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    log_line("rename", -1, "\t%s\t%s\t%d", from, to, result);
    return result;
}

int close(int descriptor) {
    static const auto real = next_definition<int (*)(int)>("close");
    log_line("close", descriptor, "");
    return real(descriptor);
}

} // extern "C"
