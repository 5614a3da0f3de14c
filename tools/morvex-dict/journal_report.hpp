// What morvex-dict does and says about a dictionary's journal: a record a power cut left there put
// back before the dictionary is read, journals left alone named, and journals whose dictionary has
// gone found beside it.
#pragma once

#include <string>
#include <vector>

#include "dictionary/file/record_journal.hpp"
#include "morvex-dict/commands.hpp"

namespace morvex::dict {

// Whether the dictionary may be read or replaced after what holding it found in its journal; says
// why not, and names a journal that was left alone.
bool journal_or_report(const JournalCheck& journal, const std::string& dictionary,
                       const Reporter& report);

// Puts back the record a power cut left in the dictionary's journal before the dictionary is read.
// False, having said why, when it is there and may not be put back. A dictionary that cannot be
// opened is the reading's to report.
bool recovered_or_report(const std::string& dictionary, const Reporter& report);

// The journals beside the dictionary that no dictionary's name leads to, each said as a note; a
// record of this very dictionary waiting in one of them is a finding, returned.
std::vector<std::string> orphaned_journals(const std::string& dictionary, const Reporter& report);

} // namespace morvex::dict
