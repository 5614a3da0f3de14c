// Files read no further than a dictionary or a word list can be, and a dictionary replaced by
// renaming a finished file over it while the lock its writers share is held on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file/record_journal.hpp"
#include "dictionary/file/shared_writes.hpp"
#include "wordlist/text_encoding.hpp"

namespace morvex::dict {

// How a read ended: at the file's end; past the file's bound, with `bytes` holding what was read,
// the first byte past it among them; or refused by the file system. Unless the file was read
// whole, `error` says "PATH: reason".
enum class ReadEnd { whole, past_bound, refused };

// A file's bytes, past their bound once it holds more than `limit`.
ReadEnd read_file_bytes(const std::string& path, std::size_t limit, std::string& bytes,
                        std::string& error);

// A dictionary's bytes, past their bound once the file holds more than any dictionary can.
ReadEnd read_dictionary_bytes(const std::string& path, std::string& bytes, std::string& error);

// A word list's bytes, taken as `forced` names their encoding, past their bound as soon as they go
// past one of WORD_LIST_BOUNDS. A dictionary given in its place is read whole, whatever its
// records make of lines, so that the command can say what it is.
ReadEnd read_word_list_bytes(const std::string& path, std::optional<wordlist::Encoding> forced,
                             std::string& bytes, std::string& error);

// Writes the bytes to a new file beside `path`, puts it on the disk, renames it over `path` and
// puts the directory on the disk, so that a reader, and the disk after a power cut, hold the old
// dictionary or the new one whole, never a part of it. A replaced file keeps its permissions; one
// that may not be written is left alone. False with `error` saying "PATH: reason" when the file
// system refuses.
bool replace_file(const std::string& path, std::string_view bytes, std::string& error);

// The lock the program takes to add a verb, held on the whole file the path names from before the
// dictionary is read until it has been replaced: a copy of the program adding meanwhile waits,
// then finds the path naming the new file and adds its verb there. A path that names no regular
// file, or one that may not be opened for writing, is held by nothing; reading and replacing it
// report what is wrong.
class HeldDictionary {
  public:
    // Once the lock is held, puts back a record a power cut left in the dictionary's journal and
    // removes the new files of morvex-dict that were never renamed over it.
    explicit HeldDictionary(const std::string& path);
    ~HeldDictionary();
    HeldDictionary(const HeldDictionary&) = delete;
    HeldDictionary& operator=(const HeldDictionary&) = delete;

    // "PATH: reason" when the disk refused to put the journal's record back, else empty.
    const std::string& repair_error() const { return repair_error_; }
    const JournalCheck& journal() const { return journal_; }
    const std::vector<std::string>& removed_leftovers() const { return removed_; }

  private:
    void let_go();

    int descriptor_ = -1;
    std::optional<RecordLock> lock_;
    JournalCheck journal_;
    std::string repair_error_;
    std::vector<std::string> removed_;
};

} // namespace morvex::dict
