// A dictionary file slot: one open dictionary, read and written a 52-byte record at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dictionary/file/verb_entry.hpp"

namespace morvex {

// Every operation that fails ends the run through stop_run with the error number of the failure.
class DictionaryFile {
  public:
    // Closes the file still held, then opens an existing dictionary for reading and writing, and
    // puts back a record that a power cut left in its journal.
    void open_existing(const std::string& path);
    // Closes the file still held, then creates the dictionary, or empties it when it exists, and
    // has the emptying on the disk before it returns.
    void create_empty(const std::string& path);
    // Reads the record at the position into the buffer.
    void read_entry(VerbEntry& buffer);
    // Writes the buffer as the record at the position and puts it on the disk before returning,
    // through the journal, holding only that record's bytes locked against the other writers
    // meanwhile.
    void write_entry(const VerbEntry& buffer);
    // Writes the buffer as a new record behind the last whole one, and puts it on the disk. The
    // end is read under a lock on the whole file: another copy of the program may have added
    // behind the entries this one listed, and morvex-dict may have replaced the file, which is
    // then opened again by its path, so that the verb lands in the dictionary the path names.
    void append_entry(const VerbEntry& buffer);
    // Any record number is accepted; a read behind the end is what fails.
    void seek_entry(std::uint16_t record) { position_ = record; }
    std::uint16_t entry_position() const { return static_cast<std::uint16_t>(position_); }
    std::uint16_t entry_count();
    void close_dictionary();
    bool is_open() const { return descriptor_ >= 0; }

  private:
    // Records come from the file a run at a time once reads follow each other, as a listing's do:
    // one system call per READ_AHEAD records instead of one per record. A lone read takes one.
    static constexpr std::size_t READ_AHEAD = 64;
    static constexpr std::uint32_t NO_POSITION = UINT32_MAX;

    bool has_read(std::uint32_t record) const {
        return record >= read_first_ && record - read_first_ < read_count_;
    }
    void read_from_position(std::size_t records);
    void forget_reads();
    void put_record(const VerbEntry& buffer);
    bool path_names_open_file() const;
    void reopen_path();

    int descriptor_ = -1;
    // The name the file was opened by, as the file system spells it.
    std::string name_;
    std::uint32_t position_ = 0;
    std::array<std::uint8_t, READ_AHEAD * ENTRY_SIZE> read_records_{};
    std::uint32_t read_first_ = 0;
    std::uint32_t read_count_ = 0;
    std::uint32_t next_in_order_ = NO_POSITION;
};

} // namespace morvex
