// The side file every record passes through on its way into a dictionary, so that a power cut in
// the middle of a write leaves the record whole old or whole new, never a mix of the two.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "dictionary/file/shared_writes.hpp"
#include "dictionary/file/verb_entry.hpp"

namespace morvex {

// "NAME.slv-journal" beside "NAME.slv": it ends in no ".slv", so no one takes it for a dictionary,
// and it is none of morvex-dict's "NAME.slv.XXXXXX" files.
std::string journal_path(const std::string& dictionary_path);
// The dictionary a journal's name belongs to: "NAME.slv" of "NAME.slv-journal".
std::string dictionary_of_journal(const std::string& journal);

// What stands under a journal's name that no journal of this dictionary may be. Such a file is
// never applied, written or emptied: a FIFO would block the writer, a hard link would carry the
// writes into another file, and a file someone else made could put any record anywhere.
enum class JournalDistrust {
    none,
    symbolic_link,
    directory,
    special_file, // a FIFO, a socket or a device
    linked,       // a regular file with another name as well
    stranger,     // owned neither by the dictionary's owner nor by the user writing
    outside,      // a record meant for a place that is no record of the dictionary
    read_only,    // the journal may not be written by this user
};

// How an opening found the journal.
enum class JournalState {
    in_order,       // none, nothing waiting, or the waiting record put back
    disk_refused,   // the disk refused the repair
    cannot_restore, // a record waits that this user may not put back or forget
    left_alone,     // the name holds what the journal may not be (its distrust says what)
};

struct JournalCheck {
    JournalState state = JournalState::in_order;
    JournalDistrust distrust = JournalDistrust::none;
    uid_t owner = 0; // the journal's owner, for a stranger's
};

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
    // dictionary. Where there can be no journal (a directory the learner may not write, a disk too
    // full for the journal's first block, a name the journal may not use) the record is written
    // without one.
    bool hold(const VerbEntry& record, off_t offset);
    // The record is on the disk in place: the journal's block is cleared without a sync of its
    // own, since a block a power cut brings back only puts the same bytes there again; the
    // clearing is put on the disk before the dictionary changes by any other way
    // (`retire_journal`).
    void written();
    // The write in place failed and is taken back: the journal must never put it back later.
    void abandoned();

  private:
    int dictionary_ = -1;
    std::string path_;
    int descriptor_ = -1;
    std::optional<RecordLock> lock_;
};

// Puts back the record a power cut left in the journal of the dictionary open on `dictionary` and
// clears the journal, waiting while another writer holds it. A block that is torn (the cut came
// before the write in place began), or made for another file (morvex-dict replaced the dictionary
// since), puts nothing back.
JournalCheck recover_journal(int dictionary, const std::string& dictionary_path);

// The same, and the journal's clearing on the disk, before the dictionary is emptied or replaced:
// from then on a block the journal still held would be stale, and must never come back.
JournalCheck retire_journal(int dictionary, const std::string& dictionary_path);

// What a journal whose dictionary's name leads nowhere holds (the dictionary was renamed or removed
// alone): nothing to put back, a record waiting for the file open on `dictionary`, or one waiting
// for another file.
enum class OrphanContent { nothing, record_of_this_file, record_of_another_file };
OrphanContent orphan_content(const std::string& journal, int dictionary);

} // namespace morvex
