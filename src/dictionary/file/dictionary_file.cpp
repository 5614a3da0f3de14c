// Dictionary records read with plain system calls at their offsets and written through the
// journal, and the mapping of the file system's failures to the program's error numbers.
#include "dictionary/file/dictionary_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/console.hpp"
#include "console/program_events.hpp"
#include "console/utf8.hpp"
#include "dictionary/file/record_journal.hpp"
#include "dictionary/file/shared_writes.hpp"

namespace morvex {

namespace {

constexpr int NO_SUCH_FILE = 2;
constexpr int NO_SUCH_PATH = 3;
constexpr int NO_HANDLE_LEFT = 4;
constexpr int ACCESS_DENIED = 5;
constexpr int READ_BEHIND_END = 100;
constexpr int WRITE_SHORT = 101;

bool directory_of_exists(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return true;
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    struct stat status {};
    return ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

int open_error(int error, const std::string& path, bool creating) {
    switch (error) {
    case ENOENT:
        return !creating && directory_of_exists(path) ? NO_SUCH_FILE : NO_SUCH_PATH;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return NO_SUCH_PATH;
    case EMFILE:
    case ENFILE:
        return NO_HANDLE_LEFT;
    default: // EACCES, EISDIR, EROFS, ETXTBSY and whatever else refuses the file
        return ACCESS_DENIED;
    }
}

off_t offset_of(std::uint32_t record) {
    return static_cast<off_t>(record) * ENTRY_SIZE;
}

// A journal left alone has been noted for the end of the run, and the dictionary is used without
// it; one holding a record this user may not put back stops the run before the torn record can be
// read, as a dictionary that may not be written does.
void settle_journal(const JournalCheck& journal, const char* operation) {
    switch (journal.state) {
    case JournalState::in_order:
    case JournalState::left_alone:
        return;
    case JournalState::cannot_restore:
        stop_run(ACCESS_DENIED, operation);
    case JournalState::disk_refused:
        stop_run(WRITE_SHORT, operation);
    }
}

// Names are typed in code page 852 and today's file systems name files in UTF-8, so that the
// file the learner names is the one other programs show by that name.
std::string system_path(const std::string& path) {
    return cp852_to_utf8(path);
}

} // namespace

void DictionaryFile::open_existing(const std::string& path) {
    close_dictionary();
    const std::string name = system_path(path);
    descriptor_ = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor_ < 0) stop_run(open_error(errno, name, false), "open_existing");
    program_events().dictionary_open(true);
    position_ = 0;
    name_ = name;
    settle_journal(recover_journal(descriptor_, name_), "open_existing");
}

void DictionaryFile::create_empty(const std::string& path) {
    close_dictionary();
    const std::string name = system_path(path);
    descriptor_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor_ < 0) stop_run(open_error(errno, name, true), "create_empty");
    program_events().dictionary_open(true);
    position_ = 0;
    name_ = name;
    // A record a power cut left in the journal is put back before the emptying, and the journal's
    // clearing is on the disk, or the journal could later put an old record into the new
    // dictionary. The emptying is on the disk before the first new record, which a power cut could
    // otherwise leave among the old ones; the name of a new file only with its directory, without
    // which every record synced into it could be lost.
    settle_journal(retire_journal(descriptor_, name_), "create_empty");
    if (::ftruncate(descriptor_, 0) != 0 || !sync_data(descriptor_) || !sync_directory_of(name))
        stop_run(WRITE_SHORT, "create_empty");
}

void DictionaryFile::read_entry(VerbEntry& buffer) {
    if (!has_read(position_)) read_from_position(position_ == next_in_order_ ? READ_AHEAD : 1);
    if (!has_read(position_)) stop_run(READ_BEHIND_END, "read_entry");
    const std::size_t offset = (position_ - read_first_) * ENTRY_SIZE;
    std::copy_n(read_records_.begin() + static_cast<std::ptrdiff_t>(offset), ENTRY_SIZE,
                buffer.bytes.begin());
    ++position_;
    next_in_order_ = position_;
}

// Keeps the whole records that the file holds from the position on, up to `records` of them.
void DictionaryFile::read_from_position(std::size_t records) {
    ssize_t got = -1;
    do {
        got =
            ::pread(descriptor_, read_records_.data(), records * ENTRY_SIZE, offset_of(position_));
    } while (got < 0 && errno == EINTR);
    read_first_ = position_;
    read_count_ =
        got > 0 ? static_cast<std::uint32_t>(static_cast<std::size_t>(got) / ENTRY_SIZE) : 0;
}

void DictionaryFile::forget_reads() {
    read_count_ = 0;
    next_in_order_ = NO_POSITION;
}

void DictionaryFile::write_entry(const VerbEntry& buffer) {
    forget_reads();
    // Only the record's own bytes: another copy may add or correct other entries meanwhile.
    const RecordLock lock(descriptor_, offset_of(position_), ENTRY_SIZE);
    put_record(buffer);
}

void DictionaryFile::append_entry(const VerbEntry& buffer) {
    forget_reads();
    for (;;) {
        RecordLock lock(descriptor_, 0, RecordLock::TO_ANY_END);
        if (path_names_open_file()) {
            // Where the listing left the position, unless another copy added since.
            position_ = entry_count();
            put_record(buffer);
            return;
        }
        lock.release();
        reopen_path();
    }
}

// A record the learner is told failed is not left behind: a write cut short by a full disk or
// the file-size limit, and a sync the disk refused, take the record's place back to what it
// held, at the end as well as in place of a record being corrected.
void DictionaryFile::put_record(const VerbEntry& buffer) {
    // No entry beyond the last one an entry number can name: it would be written and never shown,
    // and a longer file's own records beyond it would be overwritten.
    if (position_ >= MAX_ENTRIES) stop_run(WRITE_SHORT, "write_entry");
    const off_t offset = offset_of(position_);
    JournalledRecord journal(descriptor_, name_);
    if (!journal.hold(buffer, offset)) stop_run(WRITE_SHORT, "write_entry");
    struct stat before {};
    std::array<std::uint8_t, ENTRY_SIZE> previous{};
    const bool known = ::fstat(descriptor_, &before) == 0;
    const ssize_t previous_length = ::pread(descriptor_, previous.data(), ENTRY_SIZE, offset);
    ssize_t put = -1;
    do {
        put = ::pwrite(descriptor_, buffer.bytes.data(), ENTRY_SIZE, offset);
    } while (put < 0 && errno == EINTR);
    // Synced before the next prompt can be drawn: the learner never sees a record as taken that
    // a power cut could still lose.
    if (put != static_cast<ssize_t>(ENTRY_SIZE) || !sync_data(descriptor_)) {
        journal.abandoned();
        if (put > 0 && known) {
            const ssize_t overwritten = previous_length < put ? previous_length : put;
            if (overwritten > 0)
                (void)!::pwrite(descriptor_, previous.data(), static_cast<std::size_t>(overwritten),
                                offset);
            if (offset + put > before.st_size) (void)!::ftruncate(descriptor_, before.st_size);
            (void)sync_data(descriptor_);
        }
        stop_run(WRITE_SHORT, "write_entry");
    }
    journal.written();
    ++position_;
}

// morvex-dict replaces a dictionary by renaming a new file over it; a verb added to the old one
// would be lost with it. A path that names no file leaves the open one as the place to write.
bool DictionaryFile::path_names_open_file() const {
    struct stat named {};
    struct stat held {};
    if (::stat(name_.c_str(), &named) != 0 || ::fstat(descriptor_, &held) != 0) return true;
    return named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// To the host the dictionary stays open across the swap; only a reopening that fails, which leaves
// no file held, is news to it.
void DictionaryFile::reopen_path() {
    ::close(descriptor_);
    descriptor_ = ::open(name_.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor_ < 0) {
        program_events().dictionary_open(false);
        stop_run(open_error(errno, name_, false), "open_existing");
    }
    settle_journal(recover_journal(descriptor_, name_), "open_existing");
}

std::uint16_t DictionaryFile::entry_count() {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) stop_run(READ_BEHIND_END, "entry_count");
    const auto records = static_cast<std::uint64_t>(status.st_size) / ENTRY_SIZE;
    return static_cast<std::uint16_t>(records < MAX_ENTRIES ? records : MAX_ENTRIES);
}

void DictionaryFile::close_dictionary() {
    forget_reads();
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    descriptor_ = -1;
    program_events().dictionary_open(false);
}

} // namespace morvex
