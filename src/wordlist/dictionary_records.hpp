// Dictionary bytes as records, and TSV entries as the records the program itself would write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file/verb_entry.hpp"
#include "wordlist/tsv_text.hpp"

namespace morvex::wordlist {

// The whole records of a dictionary file; a shorter remainder at its end is no record.
std::vector<VerbEntry> whole_records(std::string_view bytes);

// The entries as records, typed one after another into `buffer` as the program's screens type
// into its one record buffer: behind a shorter form a field keeps what a longer one left there.
std::string encode_entries(const std::vector<TsvEntry>& entries, VerbEntry& buffer);

// What the program's record buffer holds when its adding screen types a new verb: the adding
// screen lists the dictionary first, so the buffer holds the last entry, or is still all zero.
VerbEntry buffer_after_listing(std::string_view bytes);

} // namespace morvex::wordlist
