// The side file every record passes through on its way into a dictionary, so that a power cut in
// the middle of a write leaves the record whole old or whole new, never a mix of the two.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

#include "dictionary/file/shared_writes.hpp"
#include "dictionary/file/verb_entry.hpp"

namespace morvex {

// "NAME.slv-journal" beside "NAME.slv": it ends in no ".slv", so no one takes it for a dictionary,
// and it is none of morvex-dict's "NAME.slv.XXXXXX" files.
std::string journal_path(const std::string& dictionary_path);

// One record write held in the journal: a copy of the record, its place and the file it belongs to
// are on the disk before the record is written in place, so a record torn there can be put back
// whole. Holds the journal's lock from `hold` until destruction, which orders the writers of one
// dictionary one record at a time.
class JournalledRecord {
  public:
    JournalledRecord(int dictionary, const std::string& dictionary_path);
    ~JournalledRecord();
    JournalledRecord(const JournalledRecord&) = delete;
    JournalledRecord& operator=(const JournalledRecord&) = delete;

    // False when the disk refused the journal, before anything of the record reached the
    // dictionary. A journal that cannot be made at all (a directory the learner may not write)
    // holds nothing, and the record is written without it, as it was before journals.
    bool hold(const VerbEntry& record, off_t offset);
    // The record is on the disk in place: the journal is emptied, without a sync of its own, since
    // a journal a power cut brings back only puts the same bytes there again.
    void written();
    // The write in place failed and is taken back: the journal must never put it back later.
    void abandoned();

  private:
    int dictionary_ = -1;
    std::string path_;
    int descriptor_ = -1;
    std::optional<RecordLock> lock_;
};

// Puts back the record a power cut left in the journal of the dictionary open on `dictionary`, and
// empties the journal; a journal whose checksum fails (the cut came before the write in place
// began) or that was made for another file (morvex-dict replaced the dictionary since) is only
// emptied. Waits while another writer holds the journal. False when the disk refused the repair.
bool recover_journal(int dictionary, const std::string& dictionary_path);

} // namespace morvex
