// Records cut from dictionary bytes and typed into a reused record buffer.
#include "wordlist/dictionary_records.hpp"

#include <algorithm>

namespace morvex::wordlist {

std::vector<VerbEntry> whole_records(std::string_view bytes) {
    // The integer division drops an incomplete record at the end, so the copies below stay inside
    // `bytes`.
    std::vector<VerbEntry> records(bytes.size() / ENTRY_SIZE);
    for (std::size_t k = 0; k < records.size(); ++k)
        std::copy_n(bytes.data() + k * ENTRY_SIZE, ENTRY_SIZE, records[k].bytes.begin());
    return records;
}

// The caller's buffer is changed and still holds the last entry afterwards, so a further call goes
// on from what this one left.
std::string encode_entries(const std::vector<TsvEntry>& entries, VerbEntry& buffer) {
    std::string bytes;
    bytes.reserve(entries.size() * ENTRY_SIZE);
    for (const TsvEntry& entry : entries) {
        for (VerbForm form : VERB_FORMS) buffer.store_field(form, entry.forms[form_index(form)]);
        bytes.append(reinterpret_cast<const char*>(buffer.bytes.data()), ENTRY_SIZE);
    }
    return bytes;
}

VerbEntry buffer_after_listing(std::string_view bytes) {
    VerbEntry buffer;
    const std::size_t count = bytes.size() / ENTRY_SIZE;
    // With no whole record, `count - 1` would wrap round to a huge offset.
    if (count > 0)
        std::copy_n(bytes.data() + (count - 1) * ENTRY_SIZE, ENTRY_SIZE, buffer.bytes.begin());
    return buffer;
}

} // namespace morvex::wordlist
