// Preloaded into morvex or morvex-dict by the tests that check the order in which a dictionary
// is locked, written, synced and renamed, and in which the frames reach the terminal. Each call
// of interest becomes one line of the file MORVEX_CALL_LOG names, written with one system call so
// that lines of the program's threads never mix. MORVEX_FAIL_SYNC ("fdatasync:N" or "fsync:N")
// makes the Nth call of that kind fail as a full disk does. MORVEX_CALL_DATA=1 adds what the
// crash states are rebuilt from: each file's inode, and the bytes written into regular files.
// MORVEX_DEVICE_SHIFT=N makes fstat, stat, lstat and statx report each file's device number N
// higher: the same disk come back under another number, as a USB stick or a loop device does.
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

bool logs_data() {
    static const bool wanted = std::getenv("MORVEX_CALL_DATA") != nullptr;
    return wanted;
}

// The inode and kind of the file behind the descriptor, read past the fstat logged below.
struct stat status_of(int descriptor) {
    struct stat status {};
    if (::syscall(SYS_fstat, descriptor, &status) != 0) status.st_mode = 0;
    return status;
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
    static char name[512];
    if (descriptor >= 0)
        name_of(descriptor, name, sizeof name);
    else
        name[0] = '\0';
    static char line[1024];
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

// A data-bearing line: the call's own values, then the inode and the written bytes in hex. Files
// only: what reaches a terminal or a pipe is no part of a crash state.
void log_data_line(const char* call, int descriptor, const char* values, const void* bytes,
                   ssize_t count) {
    const int log = log_descriptor();
    if (log < 0 || descriptor == log) return;
    const struct stat status = status_of(descriptor);
    if (!logs_data() || !S_ISREG(status.st_mode)) {
        log_line(call, descriptor, "%s", values);
        return;
    }
    constexpr std::size_t MOST_BYTES = 65536;
    static char hex[2 * MOST_BYTES + 1];
    const auto* data = static_cast<const unsigned char*>(bytes);
    const std::size_t shown = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (shown > MOST_BYTES) {
        log_line(call, descriptor, "%s\t%llu\ttoo-long", values,
                 static_cast<unsigned long long>(status.st_ino));
        return;
    }
    for (std::size_t i = 0; i < shown; ++i) std::snprintf(hex + 2 * i, 3, "%02x", data[i]);
    hex[2 * shown] = '\0';
    const int saved_errno = errno;
    static char name[512];
    name_of(descriptor, name, sizeof name);
    static char head[1024];
    const int head_length =
        std::snprintf(head, sizeof head, "%s\t%d\t%s%s\t%llu\t", call, descriptor, name, values,
                      static_cast<unsigned long long>(status.st_ino));
    if (head_length > 0 && static_cast<std::size_t>(head_length) < sizeof head) {
        static char line[sizeof head + sizeof hex + 1];
        std::memcpy(line, head, static_cast<std::size_t>(head_length));
        std::memcpy(line + head_length, hex, 2 * shown);
        line[static_cast<std::size_t>(head_length) + 2 * shown] = '\n';
        (void)::syscall(SYS_write, log, line,
                        static_cast<std::size_t>(head_length) + 2 * shown + 1);
    }
    errno = saved_errno;
}

// The inode as the last value, for a line that carries no bytes.
void log_file_line(const char* call, int descriptor, const char* values) {
    if (!logs_data()) {
        log_line(call, descriptor, "%s", values);
        return;
    }
    const struct stat status = status_of(descriptor);
    log_line(call, descriptor, "%s\t%llu\t%s", values,
             static_cast<unsigned long long>(status.st_ino),
             S_ISDIR(status.st_mode) ? "dir" : "file");
}

// Files made or emptied by an open, with the flags that did it.
void log_open(int descriptor, int flags) {
    if ((flags & (O_CREAT | O_TRUNC)) == 0) return;
    char values[64];
    std::snprintf(values, sizeof values, "\t%s%s%s\t%d", flags & O_CREAT ? "creat" : "",
                  flags & O_TRUNC ? "|trunc" : "", flags & O_EXCL ? "|excl" : "", descriptor);
    if (descriptor < 0)
        log_line("open", descriptor, "%s", values);
    else
        log_file_line("open", descriptor, values);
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

unsigned device_shift() {
    static const unsigned shift = [] {
        const char* given = std::getenv("MORVEX_DEVICE_SHIFT");
        return given == nullptr ? 0u : static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    }();
    return shift;
}

int shifted(int result, struct stat* status) {
    if (result == 0) status->st_dev += device_shift();
    return result;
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
    char values[32];
    std::snprintf(values, sizeof values, "\t%d", result);
    log_file_line(kind, descriptor, values);
    return result;
}

ssize_t logged_pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) {
    static const auto real =
        next_definition<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite");
    const ssize_t result = real(descriptor, bytes, count, offset);
    char values[64];
    std::snprintf(values, sizeof values, "\t%lld\t%zd", static_cast<long long>(offset), result);
    log_data_line("pwrite", descriptor, values, bytes, result);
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

// ftruncate and ftruncate64 alike, logged as the one call.
int logged_truncate(int (*real)(int, off_t), int descriptor, off_t length) {
    const int result = real(descriptor, length);
    char values[64];
    std::snprintf(values, sizeof values, "\t%lld\t%d", static_cast<long long>(length), result);
    log_file_line("ftruncate", descriptor, values);
    return result;
}

} // namespace

extern "C" {

ssize_t write(int descriptor, const void* bytes, std::size_t count) {
    static const auto real = next_definition<ssize_t (*)(int, const void*, std::size_t)>("write");
    const ssize_t result = real(descriptor, bytes, count);
    // Where the bytes went: the file offset they end at, less their count.
    const long long end = logs_data() ? ::syscall(SYS_lseek, descriptor, 0, SEEK_CUR) : -1;
    char values[64];
    if (logs_data() && end >= 0)
        std::snprintf(values, sizeof values, "\t%zd\t%lld", result,
                      end - (result > 0 ? static_cast<long long>(result) : 0));
    else
        std::snprintf(values, sizeof values, "\t%zd", result);
    log_data_line("write", descriptor, values, bytes, end >= 0 ? result : 0);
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
    const int result = shifted(real(descriptor, status), status);
    log_line("fstat", descriptor, "\t%d", result);
    return result;
}

int stat(const char* path, struct stat* status) {
    static const auto real = next_definition<int (*)(const char*, struct stat*)>("stat");
    return shifted(real(path, status), status);
}

int lstat(const char* path, struct stat* status) {
    static const auto real = next_definition<int (*)(const char*, struct stat*)>("lstat");
    return shifted(real(path, status), status);
}

int statx(int directory, const char* path, int flags, unsigned mask, struct statx* status) {
    static const auto real =
        next_definition<int (*)(int, const char*, int, unsigned, struct statx*)>("statx");
    const int result = real(directory, path, flags, mask, status);
    if (result == 0) status->stx_dev_minor += device_shift();
    return result;
}

int rename(const char* from, const char* to) {
    static const auto real = next_definition<int (*)(const char*, const char*)>("rename");
    const int result = real(from, to);
    log_line("rename", -1, "\t%s\t%s\t%d", from, to, result);
    return result;
}

int open(const char* path, int flags, ...) {
    static const auto real = next_definition<int (*)(const char*, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    const int descriptor = real(path, flags, mode);
    log_open(descriptor, flags);
    return descriptor;
}

int open64(const char* path, int flags, ...) {
    static const auto real = next_definition<int (*)(const char*, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    const int descriptor = real(path, flags, mode);
    log_open(descriptor, flags);
    return descriptor;
}

int mkostemp(char* pattern, int flags) {
    static const auto real = next_definition<int (*)(char*, int)>("mkostemp");
    const int descriptor = real(pattern, flags);
    log_open(descriptor, O_CREAT | O_EXCL);
    return descriptor;
}

int mkostemp64(char* pattern, int flags) {
    static const auto real = next_definition<int (*)(char*, int)>("mkostemp64");
    const int descriptor = real(pattern, flags);
    log_open(descriptor, O_CREAT | O_EXCL);
    return descriptor;
}

int ftruncate(int descriptor, off_t length) {
    static const auto real = next_definition<int (*)(int, off_t)>("ftruncate");
    return logged_truncate(real, descriptor, length);
}

int ftruncate64(int descriptor, off_t length) {
    static const auto real = next_definition<int (*)(int, off_t)>("ftruncate64");
    return logged_truncate(real, descriptor, length);
}

int unlink(const char* path) {
    static const auto real = next_definition<int (*)(const char*)>("unlink");
    const int result = real(path);
    log_line("unlink", -1, "\t%s\t%d", path, result);
    return result;
}

int close(int descriptor) {
    static const auto real = next_definition<int (*)(int)>("close");
    log_line("close", descriptor, "");
    return real(descriptor);
}

} // extern "C"
