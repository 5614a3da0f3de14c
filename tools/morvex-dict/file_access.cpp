// Reading and replacing files with plain system calls, and the file system's reasons as text.
#include "morvex-dict/file_access.hpp"

#include "dictionary/file/record_journal.hpp"
#include "morvex-dict/leftover_files.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvex::dict {

namespace {

bool failed(const std::string& path, std::string& error) {
    error = path + ": " + std::strerror(errno);
    return false;
}

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// The permissions a new file of that name gets, or those of the file it replaces.
mode_t mode_for(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return status.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool read_whole_file(const std::string& path, std::string& bytes, std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return failed(path, error);
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int reason = errno;
            ::close(descriptor);
            errno = reason;
            return failed(path, error);
        }
        if (got == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return true;
}

bool replace_file(const std::string& path, std::string_view bytes, std::string& error) {
    // A dictionary the program may not write is not the tool's to replace either.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        return failed(path, error);
    std::string temporary = path + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return failed(path, error);
    // Marked as being written until it is closed, so that a removal of leftovers spares it.
    bool done = mark_in_progress(descriptor) && ::fchmod(descriptor, mode_for(path)) == 0 &&
                write_all(descriptor, bytes) && ::fsync(descriptor) == 0;
    if (!done) failed(path, error);
    if (::close(descriptor) != 0 && done) done = failed(path, error);
    if (done && ::rename(temporary.c_str(), path.c_str()) != 0) done = failed(path, error);
    if (!done) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Until the directory is on the disk, a power cut may still bring back the old dictionary.
    return sync_directory_of(path) || failed(path, error);
}

HeldDictionary::HeldDictionary(const std::string& path) {
    for (;;) {
        descriptor_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor_ < 0) return;
        struct stat held {};
        if (::fstat(descriptor_, &held) != 0 || !S_ISREG(held.st_mode)) {
            let_go();
            return;
        }
        lock_.emplace(descriptor_, 0, RecordLock::TO_ANY_END);
        // Another writer may have replaced the file while this one waited for it.
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0 ||
            (named.st_dev == held.st_dev && named.st_ino == held.st_ino))
            break;
        let_go();
    }
    // Whatever a power cut left is set right before the dictionary is read: a record torn in
    // place is put back whole from its journal, and new files never renamed over it go.
    // A replacement follows, so the journal's clearing is put on the disk too: a block the
    // journal held could otherwise come back after a cut and land in the new dictionary.
    journal_ = retire_journal(descriptor_, path);
    if (journal_.state == JournalState::disk_refused)
        repair_error_ = path + ": " + std::strerror(errno);
    if (journal_.state != JournalState::in_order && journal_.state != JournalState::left_alone)
        return;
    removed_ = remove_leftover_files(path);
}

HeldDictionary::~HeldDictionary() {
    let_go();
}

void HeldDictionary::let_go() {
    lock_.reset();
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

} // namespace morvex::dict
