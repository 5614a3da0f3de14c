// The journal as one 88-byte block at the start of its file: a mark, the dictionary's birth time
// and inode, the record's offset, the record, and a CRC-32 of all of it; all zero between writes.
// The file keeps its length, so that clearing it needs no room on a full disk.
#include "dictionary/file/record_journal.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "dictionary/file/crc32.hpp"
#include "dictionary/file/journal_notices.hpp"
#include "dictionary/file/shared_writes.hpp"

namespace morvex {

namespace {

constexpr std::string_view JOURNAL_SUFFIX = "-journal";
constexpr std::array<std::uint8_t, 8> MARK = {'M', 'V', 'X', 'J', 'R', 'N', 'L', '2'};
constexpr std::size_t BIRTH_AT = 8;
constexpr std::size_t INODE_AT = 16;
constexpr std::size_t OFFSET_AT = 24;
constexpr std::size_t RECORD_AT = 32;
constexpr std::size_t CHECKSUM_AT = RECORD_AT + ENTRY_SIZE;
constexpr std::size_t BLOCK_SIZE = CHECKSUM_AT + 4;
// Never blocks on a FIFO, never follows a link, never takes a terminal as the controlling one.
constexpr int JOURNAL_FLAGS = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

using Block = std::array<std::uint8_t, BLOCK_SIZE>;
constexpr Block CLEARED{};

// Which file a block was made for. The device number is left out: the same disk comes back under
// another one as a USB stick, a loop device or a FUSE mount. The birth time tells a new file from
// an old one whose inode number it was given; where the file system keeps none, it is 0, and the
// clearing made durable before any replacement keeps a reused number from meeting a live block.
struct Identity {
    std::uint64_t inode = 0;
    std::uint64_t birth = 0;
};

Identity identity_of(int descriptor, const struct stat& status) {
    Identity identity{static_cast<std::uint64_t>(status.st_ino), 0};
#ifdef STATX_BTIME
    struct statx extended {};
    if (::statx(descriptor, "", AT_EMPTY_PATH, STATX_BTIME, &extended) == 0 &&
        (extended.stx_mask & STATX_BTIME) != 0)
        identity.birth = static_cast<std::uint64_t>(extended.stx_btime.tv_sec) * 1'000'000'000u +
                         extended.stx_btime.tv_nsec;
#else
    (void)descriptor;
#endif
    return identity;
}

// Of every byte before the checksum.
std::uint32_t checksum_of(const Block& block) {
    return crc32_of(std::string_view(reinterpret_cast<const char*>(block.data()), CHECKSUM_AT));
}

void put_number(Block& block, std::size_t at, std::uint64_t value, std::size_t size = 8) {
    for (std::size_t i = 0; i < size; ++i)
        block[at + i] = static_cast<std::uint8_t>(value >> 8 * i);
}

std::uint64_t number_at(const Block& block, std::size_t at, std::size_t size = 8) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{block[at + i]} << 8 * i;
    return value;
}

Block encode(const Identity& file, const VerbEntry& record, off_t offset) {
    Block block{};
    std::copy(MARK.begin(), MARK.end(), block.begin());
    put_number(block, BIRTH_AT, file.birth);
    put_number(block, INODE_AT, file.inode);
    put_number(block, OFFSET_AT, static_cast<std::uint64_t>(offset));
    std::copy(record.bytes.begin(), record.bytes.end(), block.begin() + RECORD_AT);
    put_number(block, CHECKSUM_AT, checksum_of(block), 4);
    return block;
}

bool is_whole(const Block& block) {
    return std::equal(MARK.begin(), MARK.end(), block.begin()) &&
           number_at(block, CHECKSUM_AT, 4) == checksum_of(block);
}

bool made_for(const Block& block, const Identity& file) {
    return number_at(block, INODE_AT) == file.inode && number_at(block, BIRTH_AT) == file.birth;
}

// A record's place in a file of `size` bytes: one of its records, or the next one behind them,
// and never behind the last entry a dictionary can have.
bool is_record_place(std::uint64_t offset, off_t size) {
    return offset % ENTRY_SIZE == 0 && offset <= static_cast<std::uint64_t>(size) &&
           offset / ENTRY_SIZE < MAX_ENTRIES;
}

bool put_all(int descriptor, const std::uint8_t* bytes, std::size_t length, off_t offset) {
    ssize_t put = -1;
    do {
        put = ::pwrite(descriptor, bytes, length, offset);
    } while (put < 0 && errno == EINTR);
    if (put >= 0 && put != static_cast<ssize_t>(length)) errno = ENOSPC;
    return put == static_cast<ssize_t>(length);
}

bool read_block(int descriptor, Block& block) {
    ssize_t got = -1;
    do {
        got = ::pread(descriptor, block.data(), block.size(), 0);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(block.size());
}

bool holds_record(int dictionary, const Block& block, off_t offset) {
    std::array<std::uint8_t, ENTRY_SIZE> in_place{};
    return ::pread(dictionary, in_place.data(), ENTRY_SIZE, offset) ==
               static_cast<ssize_t>(ENTRY_SIZE) &&
           std::equal(in_place.begin(), in_place.end(), block.begin() + RECORD_AT);
}

JournalDistrust distrust_of(const struct stat& journal, const struct stat& dictionary) {
    if (S_ISLNK(journal.st_mode)) return JournalDistrust::symbolic_link;
    if (S_ISDIR(journal.st_mode)) return JournalDistrust::directory;
    if (!S_ISREG(journal.st_mode)) return JournalDistrust::special_file;
    if (journal.st_nlink != 1) return JournalDistrust::linked;
    if (journal.st_uid != dictionary.st_uid && journal.st_uid != ::geteuid())
        return JournalDistrust::stranger;
    return JournalDistrust::none;
}

struct OpenJournal {
    int descriptor = -1;
    bool writable = false;
    bool created = false;
    JournalDistrust distrust = JournalDistrust::none;
    uid_t owner = 0;
    int error = 0; // why an existing journal could not be opened at all
};

// A journal made with the dictionary's permissions, so that whoever may write the one may write
// the other.
int create_journal(const std::string& path, const struct stat& dictionary, bool& created) {
    const mode_t mode = dictionary.st_mode & 0666;
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | JOURNAL_FLAGS, mode);
    if (descriptor < 0) return -1;
    (void)::fchmod(descriptor, mode);
    created = true;
    return descriptor;
}

OpenJournal refused_open(const std::string& path, const struct stat& dictionary, int error) {
    OpenJournal refused;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        refused.distrust = distrust_of(status, dictionary);
        refused.owner = status.st_uid;
    }
    if (refused.distrust == JournalDistrust::none) refused.error = error;
    return refused;
}

// The journal at `path` opened as far as this user may, and only when it is what a journal of
// this dictionary may be; with `create`, made when there is none.
OpenJournal open_journal(const std::string& path, const struct stat& dictionary, bool create) {
    OpenJournal opened;
    int descriptor = ::open(path.c_str(), O_RDWR | JOURNAL_FLAGS);
    if (descriptor < 0 && errno == ENOENT) {
        if (!create) return opened;
        descriptor = create_journal(path, dictionary, opened.created);
        // None can be made: a directory the learner may not write, a full disk.
        if (descriptor < 0 && errno != EEXIST) return opened;
        // Or another writer made it meanwhile.
        if (descriptor < 0) descriptor = ::open(path.c_str(), O_RDWR | JOURNAL_FLAGS);
    }
    opened.writable = descriptor >= 0;
    if (descriptor < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        descriptor = ::open(path.c_str(), O_RDONLY | JOURNAL_FLAGS);
    if (descriptor < 0) return refused_open(path, dictionary, errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        opened.error = errno;
        ::close(descriptor);
        return opened;
    }
    opened.owner = status.st_uid;
    opened.distrust = distrust_of(status, dictionary);
    if (opened.distrust != JournalDistrust::none) {
        ::close(descriptor);
        return opened;
    }
    opened.descriptor = descriptor;
    return opened;
}

JournalCheck left_alone(const std::string& journal, JournalDistrust distrust, uid_t owner) {
    note_left_alone(journal, distrust, owner);
    return {JournalState::left_alone, distrust, owner};
}

// What an open journal holds, put back when it waits for this file, and cleared; with
// `retiring`, the clearing made durable whatever the block held.
JournalCheck settle_open(int dictionary, const struct stat& file, const OpenJournal& journal,
                         const std::string& journal_name, bool retiring) {
    const Identity identity = identity_of(dictionary, file);
    const auto waits = [&](Block& block) {
        return read_block(journal.descriptor, block) && is_whole(block) &&
               made_for(block, identity);
    };
    Block block{};
    // A cleared journal, the usual case, is read without waiting for a writer; a block that waits
    // is read again once its writer, if any, has finished.
    std::optional<RecordLock> lock;
    if (waits(block)) lock.emplace(journal.descriptor, 0, RecordLock::TO_ANY_END);
    if (!lock || !waits(block)) {
        // A clearing of this user's last write may still be on its way to the disk.
        if (retiring && !sync_data(journal.descriptor)) return {JournalState::disk_refused};
        return {};
    }
    const std::uint64_t offset = number_at(block, OFFSET_AT);
    if (!is_record_place(offset, file.st_size))
        return left_alone(journal_name, JournalDistrust::outside, journal.owner);
    if (!journal.writable) return {JournalState::cannot_restore};
    const auto place = static_cast<off_t>(offset);
    if (!holds_record(dictionary, block, place) &&
        !(put_all(dictionary, block.data() + RECORD_AT, ENTRY_SIZE, place) &&
          sync_data(dictionary)))
        return {JournalState::disk_refused};
    // A journal that could not be cleared stays for the next opening to try again.
    if (!put_all(journal.descriptor, CLEARED.data(), CLEARED.size(), 0) ||
        !sync_data(journal.descriptor))
        return {JournalState::disk_refused};
    return {};
}

JournalCheck settle(int dictionary, const std::string& dictionary_path, bool retiring) {
    struct stat file {};
    if (::fstat(dictionary, &file) != 0) return {JournalState::disk_refused};
    const std::string journal = journal_path(dictionary_path);
    const OpenJournal opened = open_journal(journal, file, false);
    if (opened.distrust != JournalDistrust::none)
        return left_alone(journal, opened.distrust, opened.owner);
    if (opened.error != 0)
        return {opened.error == EACCES || opened.error == EPERM ? JournalState::cannot_restore
                                                                : JournalState::disk_refused};
    if (opened.descriptor < 0) return {};
    const JournalCheck check = settle_open(dictionary, file, opened, journal, retiring);
    ::close(opened.descriptor);
    return check;
}

bool has_no_room(int error) {
    return error == ENOSPC || error == EDQUOT;
}

} // namespace

std::string journal_path(const std::string& dictionary_path) {
    return dictionary_path + std::string(JOURNAL_SUFFIX);
}

std::string dictionary_of_journal(const std::string& journal) {
    return journal.substr(0, journal.size() - JOURNAL_SUFFIX.size());
}

JournalledRecord::JournalledRecord(int dictionary, const std::string& dictionary_path)
    : dictionary_(dictionary), path_(journal_path(dictionary_path)) {}

JournalledRecord::~JournalledRecord() {
    lock_.reset();
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool JournalledRecord::hold(const VerbEntry& record, off_t offset) {
    struct stat file {};
    if (::fstat(dictionary_, &file) != 0) return true;
    const OpenJournal opened = open_journal(path_, file, true);
    // One this user may not write, or even open, is as good as none for the record.
    const bool unwritable = opened.error != 0 || (opened.descriptor >= 0 && !opened.writable);
    const JournalDistrust distrust = opened.distrust != JournalDistrust::none ? opened.distrust
                                     : unwritable ? JournalDistrust::read_only
                                                  : JournalDistrust::none;
    if (distrust != JournalDistrust::none) {
        if (opened.descriptor >= 0) ::close(opened.descriptor);
        note_left_alone(path_, distrust, opened.owner);
        return true;
    }
    if (opened.descriptor < 0) return true;
    descriptor_ = opened.descriptor;
    lock_.emplace(descriptor_, 0, RecordLock::TO_ANY_END);
    struct stat journal {};
    const bool had_block =
        ::fstat(descriptor_, &journal) == 0 && journal.st_size >= static_cast<off_t>(BLOCK_SIZE);
    // The name of a new journal is on the disk before the journal is relied on.
    const bool named = !opened.created || sync_directory_of(path_);
    const Block block = encode(identity_of(dictionary_, file), record, offset);
    if (named && put_all(descriptor_, block.data(), block.size(), 0) && sync_data(descriptor_))
        return true;
    // The journal's first block found no room on a full disk: the record goes in without it, as
    // where no journal can be made, so that a correction, which needs no room, still goes through.
    // The emptied journal is on the disk first, so that nothing of it comes back. A journal that
    // has its block needs no room to be written again: a refusal there is the disk's.
    if (named && !had_block && has_no_room(errno) && ::ftruncate(descriptor_, 0) == 0 &&
        sync_data(descriptor_))
        return true;
    abandoned();
    return false;
}

void JournalledRecord::written() {
    if (descriptor_ >= 0) (void)put_all(descriptor_, CLEARED.data(), CLEARED.size(), 0);
}

void JournalledRecord::abandoned() {
    if (descriptor_ < 0) return;
    (void)put_all(descriptor_, CLEARED.data(), CLEARED.size(), 0);
    (void)sync_data(descriptor_);
}

OrphanContent orphan_content(const std::string& journal, int dictionary) {
    const int descriptor = ::open(journal.c_str(), O_RDONLY | JOURNAL_FLAGS);
    if (descriptor < 0) return OrphanContent::nothing;
    struct stat status {};
    struct stat file {};
    Block block{};
    const bool waits = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                       read_block(descriptor, block) && is_whole(block);
    ::close(descriptor);
    if (!waits) return OrphanContent::nothing;
    return ::fstat(dictionary, &file) == 0 && made_for(block, identity_of(dictionary, file))
               ? OrphanContent::record_of_this_file
               : OrphanContent::record_of_another_file;
}

JournalCheck recover_journal(int dictionary, const std::string& dictionary_path) {
    return settle(dictionary, dictionary_path, false);
}

JournalCheck retire_journal(int dictionary, const std::string& dictionary_path) {
    return settle(dictionary, dictionary_path, true);
}

} // namespace morvex
