// The journal as one 88-byte block at the start of its file: a mark, the dictionary's device and
// inode, the record's offset, the record, and a CRC-32 of all of it; empty between writes.
#include "dictionary/file/record_journal.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "dictionary/file/shared_writes.hpp"

namespace morvex {

namespace {

constexpr std::string_view JOURNAL_SUFFIX = "-journal";
constexpr std::array<std::uint8_t, 8> MARK = {'M', 'V', 'X', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t DEVICE_AT = 8;
constexpr std::size_t INODE_AT = 16;
constexpr std::size_t OFFSET_AT = 24;
constexpr std::size_t RECORD_AT = 32;
constexpr std::size_t CHECKSUM_AT = RECORD_AT + ENTRY_SIZE;
constexpr std::size_t BLOCK_SIZE = CHECKSUM_AT + 4;

using Block = std::array<std::uint8_t, BLOCK_SIZE>;

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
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

Block encode(const struct stat& file, const VerbEntry& record, off_t offset) {
    Block block{};
    std::copy(MARK.begin(), MARK.end(), block.begin());
    put_number(block, DEVICE_AT, file.st_dev);
    put_number(block, INODE_AT, file.st_ino);
    put_number(block, OFFSET_AT, static_cast<std::uint64_t>(offset));
    std::copy(record.bytes.begin(), record.bytes.end(), block.begin() + RECORD_AT);
    put_number(block, CHECKSUM_AT, crc32(block.data(), CHECKSUM_AT), 4);
    return block;
}

bool is_whole(const Block& block) {
    return std::equal(MARK.begin(), MARK.end(), block.begin()) &&
           number_at(block, CHECKSUM_AT, 4) == crc32(block.data(), CHECKSUM_AT);
}

bool made_for(const Block& block, const struct stat& file) {
    return number_at(block, DEVICE_AT) == static_cast<std::uint64_t>(file.st_dev) &&
           number_at(block, INODE_AT) == static_cast<std::uint64_t>(file.st_ino);
}

bool put_all(int descriptor, const std::uint8_t* bytes, std::size_t length, off_t offset) {
    ssize_t put = -1;
    do {
        put = ::pwrite(descriptor, bytes, length, offset);
    } while (put < 0 && errno == EINTR);
    return put == static_cast<ssize_t>(length);
}

// The journal, made when the dictionary has none yet with the dictionary's permissions, so that
// whoever may write the one may write the other; its name is on the disk before it is relied on.
// -1 where it cannot be made.
int open_journal(const std::string& journal, const struct stat& dictionary, bool& refused) {
    int descriptor = ::open(journal.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor >= 0 || errno != ENOENT) return descriptor;
    const mode_t mode = dictionary.st_mode & 0666;
    descriptor = ::open(journal.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0)
        return errno == EEXIST ? ::open(journal.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW) : -1;
    (void)::fchmod(descriptor, mode);
    refused = !sync_directory_of(journal);
    return descriptor;
}

} // namespace

std::string journal_path(const std::string& dictionary_path) {
    return dictionary_path + std::string(JOURNAL_SUFFIX);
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
    bool refused = false;
    descriptor_ = open_journal(path_, file, refused);
    if (descriptor_ < 0) return true;
    lock_.emplace(descriptor_, 0, RecordLock::TO_ANY_END);
    const Block block = encode(file, record, offset);
    if (!refused && put_all(descriptor_, block.data(), block.size(), 0) && sync_data(descriptor_))
        return true;
    abandoned();
    return false;
}

void JournalledRecord::written() {
    if (descriptor_ >= 0) (void)!::ftruncate(descriptor_, 0);
}

void JournalledRecord::abandoned() {
    if (descriptor_ < 0) return;
    (void)!::ftruncate(descriptor_, 0);
    (void)sync_data(descriptor_);
}

bool recover_journal(int dictionary, const std::string& dictionary_path) {
    const std::string journal = journal_path(dictionary_path);
    const int descriptor = ::open(journal.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return true;
    struct stat status {};
    bool repaired = true;
    // An empty journal is the usual case, and needs no wait for a writer that is filling it.
    if (::fstat(descriptor, &status) == 0 && status.st_size != 0) {
        const RecordLock lock(descriptor, 0, RecordLock::TO_ANY_END);
        Block block{};
        struct stat file {};
        const bool whole = ::pread(descriptor, block.data(), block.size(), 0) ==
                               static_cast<ssize_t>(block.size()) &&
                           is_whole(block);
        if (whole && ::fstat(dictionary, &file) == 0 && made_for(block, file))
            repaired = put_all(dictionary, block.data() + RECORD_AT, ENTRY_SIZE,
                               static_cast<off_t>(number_at(block, OFFSET_AT))) &&
                       sync_data(dictionary);
        // A journal that could not be put back stays for the next opening to try again.
        if (repaired) repaired = ::ftruncate(descriptor, 0) == 0 && sync_data(descriptor);
    }
    ::close(descriptor);
    return repaired;
}

} // namespace morvex
