// The checks of a dictionary's records, entry by entry, and of the file as a whole.
#include "morvex-dict/dictionary_check.hpp"

#include <unordered_map>

#include "console/utf8.hpp"
#include "dictionary/file/verb_entry.hpp"
#include "morvex-dict/dictionary_records.hpp"
#include "morvex-dict/form_names.hpp"

namespace morvex::dict {

namespace {

std::string quoted(std::string_view cp852) {
    std::string result(1, '"');
    result += cp852_to_utf8(cp852);
    result += '"';
    return result;
}

bool has_untypable_byte(std::string_view text) {
    for (unsigned char byte : text)
        if (byte < 0x20 || byte == 0x7F) return true;
    return false;
}

void check_form(const VerbEntry& entry, VerbForm form, const std::string& place,
                std::vector<std::string>& findings) {
    const std::string name = place + std::string(form_name(form));
    const unsigned length = entry.bytes[form_index(form) * FIELD_SIZE];
    if (length > FIELD_TEXT_SIZE)
        findings.push_back(name + " has the length byte " + std::to_string(length) +
                           ", a field holds at most 12");
    const std::string_view text = entry.field(form);
    if (text.empty()) {
        findings.push_back(name + " is empty");
        return;
    }
    if (text.front() == ' ' || text.back() == ' ')
        findings.push_back(name + " " + quoted(text) + " has blanks around the text");
    if (text.find('/') != std::string_view::npos)
        findings.push_back(name + " " + quoted(text) + " holds \"/\" alternatives");
    if (has_untypable_byte(text))
        findings.push_back(name + " " + quoted(text) + " holds a character nobody can type");
}

} // namespace

std::vector<std::string> check_dictionary(std::string_view bytes) {
    std::vector<std::string> findings;
    const std::vector<VerbEntry> records = whole_records(bytes);
    if (records.empty()) findings.push_back("no entries: a drill of it stops with error 100");
    if (records.size() > MAX_ENTRIES)
        findings.push_back(std::to_string(records.size()) +
                           " entries: the program counts only the first 65535");

    std::unordered_map<std::string_view, std::size_t> entry_of_base;
    for (std::size_t k = 1; k <= records.size(); ++k) {
        const VerbEntry& entry = records[k - 1];
        const std::string place = "entry " + std::to_string(k) + ": ";
        for (VerbForm form : VERB_FORMS) check_form(entry, form, place, findings);
        const std::string_view base = entry.field(VerbForm::base_form);
        if (base.empty()) continue;
        const auto [first, is_new] = entry_of_base.try_emplace(base, k);
        if (!is_new)
            findings.push_back(place + "base form " + quoted(base) + " repeats entry " +
                               std::to_string(first->second));
    }

    if (const std::size_t remainder = bytes.size() % ENTRY_SIZE; remainder != 0)
        findings.push_back(records.empty()
                               ? "the file's " + std::to_string(remainder) +
                                     " bytes make no whole record"
                               : "the last " + std::to_string(remainder) + " bytes, after entry " +
                                     std::to_string(records.size()) + ", make no whole record");
    return findings;
}

} // namespace morvex::dict
