// The advisory locks and the syncs with plain system calls.
#include "dictionary/file/shared_writes.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace morvex {

namespace {

bool set_lock(int descriptor, short type, off_t start, off_t length, int command) {
    // Zeroing also leaves l_pid at 0, which the open file description lock commands require; they
    // fail with EINVAL otherwise.
    struct flock span {};
    span.l_type = type;
    span.l_whence = SEEK_SET;
    span.l_start = start;
    span.l_len = length;
    int result = -1;
    // A resize or a stop and continue interrupts the wait; the other writer still holds the lock.
    do {
        result = ::fcntl(descriptor, command, &span);
    } while (result < 0 && errno == EINTR);
    return result == 0;
}

} // namespace

RecordLock::RecordLock(int descriptor, off_t start, off_t length) : start_(start), length_(length) {
    // A refused lock leaves descriptor_ at -1, so release has nothing to undo.
    if (set_lock(descriptor, F_WRLCK, start, length, F_OFD_SETLKW)) descriptor_ = descriptor;
}

void RecordLock::release() {
    if (descriptor_ < 0) return;
    // Release also runs from the destructor, so unlocking must not replace an errno the caller has
    // yet to read.
    const int saved_errno = errno;
    set_lock(descriptor_, F_UNLCK, start_, length_, F_OFD_SETLK);
    errno = saved_errno;
    // Makes a second call do nothing, as when append_entry releases early and the destructor
    // follows.
    descriptor_ = -1;
}

bool sync_data(int descriptor) {
    int result = -1;
    do {
        result = ::fdatasync(descriptor);
    } while (result < 0 && errno == EINTR);
    return result == 0;
}

bool sync_directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "verbs.slv" gives ".", "/verbs.slv" gives "/" and "data/verbs.slv" gives "data".
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return true;
    int result = -1;
    do {
        result = ::fsync(descriptor);
    } while (result < 0 && errno == EINTR);
    // Closing may change errno, and the result below depends on the value fsync left.
    const int reason = errno;
    ::close(descriptor);
    errno = reason;
    return result == 0 || errno == EINVAL || errno == EROFS;
}

} // namespace morvex
