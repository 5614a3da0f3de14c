// The checks of a dictionary's records, entry by entry, and of the file as a whole.
#include "morvex-dict/dictionary_check.hpp"

#include <tuple>
#include <unordered_map>

#include "console/cp852.hpp"
#include "console/utf8.hpp"
#include "dictionary/file/verb_entry.hpp"
#include "wordlist/dictionary_records.hpp"
#include "wordlist/form_names.hpp"
#include "wordlist/messages.hpp"
#include "wordlist/unicode_names.hpp"

namespace morvex::dict {

// The tool is the word-list layer's command line.
using namespace wordlist;

namespace {

// The code page 852 bytes of the no-break space and the soft hyphen: the page has both, and
// neither is what a learner's answer can hold.
constexpr unsigned char NO_BREAK_SPACE = 0xFF;
constexpr unsigned char SOFT_HYPHEN = 0xF0;

// The loop variable is unsigned char because a signed char would make the accented bytes from 0x80
// up negative, and so less than 0x20. Those bytes pass here; the no-break space and soft hyphen
// among them are looked for separately in check_form.
bool has_untypable_byte(std::string_view text) {
    for (unsigned char byte : text)
        if (byte < 0x20 || byte == 0x7F) return true;
    return false;
}

// Compares ASCII ranges, so the answer depends on no locale and an accented code page 852 byte
// does not count as a letter.
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where HTML markup ("<b>", "</i>", "<br/>") starts in the text, with its length; npos if none.
std::pair<std::size_t, std::size_t> markup_in(std::string_view text) {
    for (std::size_t open = text.find('<'); open != std::string_view::npos;
         open = text.find('<', open + 1)) {
        const std::size_t close = text.find('>', open);
        // With no ">" after this "<", no later "<" can have one either, so the search ends.
        if (close == std::string_view::npos) break;
        // The name starts behind the "/" of a closing tag. For "</b>" open is 0, close 3 and name
        // 2, which gives {0, 4}; "< 5>" has no letter there and is passed over.
        const std::size_t name = open + 1 < close && text[open + 1] == '/' ? open + 2 : open + 1;
        if (name < close && is_letter(text[name])) return {open, close + 1 - open};
    }
    return {std::string_view::npos, 0};
}

// Where an HTML entity ("&nbsp;", "&#160;") starts in the text, with its length; npos if none.
std::pair<std::size_t, std::size_t> entity_in(std::string_view text) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos;
         at = text.find('&', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() &&
               (is_letter(text[end]) || text[end] == '#' || (text[end] >= '0' && text[end] <= '9')))
            ++end;
        // At least one character must stand between "&" and ";", so "&;" and a lone "&" between
        // words are not entities. For "&#160;" the scan stops at 5 and the length is 6.
        if (end > at + 1 && end < text.size() && text[end] == ';') return {at, end + 1 - at};
    }
    return {std::string_view::npos, 0};
}

// The text without its markup, whose "/" in "</b>" is no alternative.
std::string without_markup(std::string_view text) {
    std::string rest(text);
    // Searches again from the start after each removal, because the joined text can form a new
    // tag: "<<b>i>" becomes "<i>", then nothing. Each pass shortens the text, so the loop ends.
    for (auto [at, length] = markup_in(rest); at != std::string::npos;
         std::tie(at, length) = markup_in(rest))
        rest.erase(at, length);
    return rest;
}

void check_form(const VerbEntry& entry, VerbForm form, std::vector<std::string>& findings) {
    const std::string name = form_name(form);
    // Takes the length byte straight from the record, at the start of the form's field, so that a
    // value above the limit is seen and reported as stored.
    const unsigned length = entry.bytes[form_index(form) * FIELD_SIZE];
    if (length > FIELD_TEXT_SIZE)
        findings.push_back(fill(tr("{1} has the length byte {2}, a field holds at most 12"),
                                {name, std::to_string(length)}));
    const std::string_view text = entry.field(form);
    // Nothing further can be said of an empty form, and front() and back() below need at least one
    // character.
    if (text.empty()) {
        findings.push_back(fill(tr("{1} is empty"), {name}));
        return;
    }
    const std::string shown = quoted(cp852_to_utf8(text));
    if (text.front() == ' ' || text.back() == ' ')
        findings.push_back(fill(tr("{1} {2} has blanks around the text"), {name, shown}));
    // Position and size count code page 852 bytes, so the piece is cut from the text before it is
    // turned into UTF-8.
    if (const auto [at, size] = markup_in(text); at != std::string_view::npos)
        findings.push_back(
            fill(tr("{1} {2} holds the HTML markup {3}, which the learner would have to type"),
                 {name, shown, quoted(cp852_to_utf8(text.substr(at, size)))}));
    if (const auto [at, size] = entity_in(text); at != std::string_view::npos)
        findings.push_back(
            fill(tr("{1} {2} holds the HTML entity {3}, which the learner would have to type"),
                 {name, shown, quoted(cp852_to_utf8(text.substr(at, size)))}));
    // A "/" outside the tags still counts: "<b>a</b>/c" is reduced to "a/c" and reported, while
    // "<b>a</b>" is not.
    if (without_markup(text).find('/') != std::string::npos)
        findings.push_back(fill(tr("{1} {2} holds \"/\" alternatives"), {name, shown}));
    if (text.find(static_cast<char>(NO_BREAK_SPACE)) != std::string_view::npos)
        findings.push_back(fill(tr("{1} {2} holds {3}, which looks like a blank but is not the "
                                   "blank a learner types"),
                                {name, shown, describe_character(CP852_GLYPHS[NO_BREAK_SPACE])}));
    if (text.find(static_cast<char>(SOFT_HYPHEN)) != std::string_view::npos)
        findings.push_back(
            fill(tr("{1} {2} holds {3}, which cannot be seen and which no learner types"),
                 {name, shown, describe_character(CP852_GLYPHS[SOFT_HYPHEN])}));
    if (has_untypable_byte(text))
        findings.push_back(fill(tr("{1} {2} holds a character nobody can type"), {name, shown}));
}

std::string entry_finding(std::size_t k, const std::string& finding) {
    return fill(tr("entry {1}: {2}"), {std::to_string(k), finding});
}

} // namespace

std::vector<std::string> check_dictionary(std::string_view bytes) {
    std::vector<std::string> findings;
    const std::vector<VerbEntry> records = whole_records(bytes);
    if (records.empty()) findings.push_back(tr("no entries: a drill of it stops with error 100"));
    // This adds a finding but stops nothing: the entries past the limit are still checked below.
    if (records.size() > MAX_ENTRIES)
        findings.push_back(fill(tr("{1} entries: the program counts only the first 65535"),
                                {std::to_string(records.size())}));

    // Maps each base form to the first entry that has it. The keys are views into the records, so
    // the records must stay unchanged and in place while the map is used.
    std::unordered_map<std::string_view, std::size_t> entry_of_base;
    for (std::size_t k = 1; k <= records.size(); ++k) {
        // Must be a reference: the views of a copy would dangle in the map once this pass ends.
        const VerbEntry& entry = records[k - 1];
        std::vector<std::string> of_entry;
        for (VerbForm form : VERB_FORMS) check_form(entry, form, of_entry);
        const std::string_view base = entry.field(VerbForm::base_form);
        // An empty base form is already reported by check_form; without this test, each further
        // one would also be called a repeat.
        if (!base.empty()) {
            // try_emplace keeps the number stored first, so if entries 2, 5 and 9 share a base
            // form, both 5 and 9 are said to repeat entry 2. The bytes are compared exactly, so a
            // difference in case makes another form.
            const auto [first, is_new] = entry_of_base.try_emplace(base, k);
            if (!is_new)
                of_entry.push_back(
                    fill(tr("{1} {2} repeats entry {3}"),
                         {form_name(VerbForm::base_form), quoted(cp852_to_utf8(base)),
                          std::to_string(first->second)}));
        }
        for (const std::string& finding : of_entry) findings.push_back(entry_finding(k, finding));
    }

    // With records of 52 bytes, a file of 110 bytes has two and a remainder of 6, reported as
    // coming after entry 2. A file of 30 bytes has none, so it gets this finding besides the one
    // for no entries.
    if (const std::size_t remainder = bytes.size() % ENTRY_SIZE; remainder != 0)
        findings.push_back(
            records.empty()
                ? fill(tr("the file's {1} bytes make no whole record"), {std::to_string(remainder)})
                : fill(tr("the last {1} bytes, after entry {2}, make no whole "
                          "record"),
                       {std::to_string(remainder), std::to_string(records.size())}));
    return findings;
}

} // namespace morvex::dict
