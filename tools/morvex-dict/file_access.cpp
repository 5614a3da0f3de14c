// Reading and replacing files with plain system calls, and the file system's reasons as text.
#include "morvex-dict/file_access.hpp"

#include "dictionary/file/record_journal.hpp"
#include "morvex-dict/file_kind.hpp"
#include "morvex-dict/leftover_files.hpp"
#include "wordlist/input_bounds.hpp"
#include "wordlist/messages.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace morvex::dict {

// The tool is the word-list layer's command line.
using namespace wordlist;

namespace {

constexpr std::size_t PIECE_BYTES = 65536;

bool failed(const std::string& path, std::string& error) {
    error = path + ": " + std::strerror(errno);
    return false;
}

// The file opened for reading, with room made for as much of it as a read up to `limit` takes;
// -1 when it cannot be opened.
int open_to_read(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), limit + 1));
    return descriptor;
}

// Appends the file's bytes until its end, until they are more than `limit`, the last byte read
// being the first past it, or until `take` refuses a piece.
ReadEnd read_pieces(int descriptor, std::size_t limit,
                    const std::function<bool(std::string_view)>& take, std::string& bytes) {
    char piece[PIECE_BYTES];
    while (bytes.size() <= limit) {
        const ssize_t got =
            ::read(descriptor, piece, std::min(PIECE_BYTES, limit + 1 - bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ReadEnd::refused;
        if (got == 0) return ReadEnd::whole;
        const std::string_view read(piece, static_cast<std::size_t>(got));
        bytes += read;
        if (take && !take(read)) return ReadEnd::past_bound;
    }
    return ReadEnd::past_bound;
}

// Closes the file, keeping the reason a read was refused for its message.
ReadEnd closed(int descriptor, ReadEnd end, const std::string& path, std::string& error) {
    const int reason = errno;
    ::close(descriptor);
    errno = reason;
    if (end == ReadEnd::refused) failed(path, error);
    return end;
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

ReadEnd read_file_bytes(const std::string& path, std::size_t limit, std::string& bytes,
                        std::string& error) {
    const int descriptor = open_to_read(path, limit, bytes);
    if (descriptor < 0) {
        failed(path, error);
        return ReadEnd::refused;
    }
    return closed(descriptor, read_pieces(descriptor, limit, nullptr, bytes), path, error);
}

ReadEnd read_dictionary_bytes(const std::string& path, std::string& bytes, std::string& error) {
    const ReadEnd end = read_file_bytes(path, MAX_DICTIONARY_BYTES, bytes, error);
    if (end == ReadEnd::past_bound)
        error = fill(tr("{1}: longer than {2} bytes, and a dictionary is at most {2} bytes long: "
                        "65535 records of 52 bytes and fewer than 52 bytes after them"),
                     {path, std::to_string(MAX_DICTIONARY_BYTES)});
    return end;
}

ReadEnd read_word_list_bytes(const std::string& path, std::optional<Encoding> forced,
                             std::string& bytes, std::string& error) {
    const int descriptor = open_to_read(path, WORD_LIST_BOUNDS.bytes, bytes);
    if (descriptor < 0) {
        failed(path, error);
        return ReadEnd::refused;
    }
    TextMeasure measure(WORD_LIST_BOUNDS, forced);
    const auto measured = [&](std::string_view piece) { return measure.take(piece); };
    ReadEnd end = read_pieces(descriptor, WORD_LIST_BOUNDS.bytes, measured, bytes);
    // A record's length byte of 10 is a line feed, and a dictionary of forms of other lengths has
    // none: what its bytes make of lines says nothing of it.
    if (end == ReadEnd::past_bound && bytes.size() <= MAX_DICTIONARY_BYTES &&
        looks_like_dictionary(bytes))
        end = read_pieces(descriptor, MAX_DICTIONARY_BYTES, nullptr, bytes);
    end = closed(descriptor, end, path, error);
    if (end == ReadEnd::past_bound)
        error = word_list_overrun(path, measure.overrun(), WORD_LIST_BOUNDS);
    return end;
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
