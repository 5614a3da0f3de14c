// Splitting TSV text into lines and fields, checking each field against the record's limits.
#include "morvex-dict/tsv_text.hpp"

#include <cstdio>

#include "console/cp852.hpp"
#include "console/utf8.hpp"
#include "morvex-dict/form_names.hpp"

namespace morvex::dict {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string quoted(std::string_view text) {
    std::string result(1, '"');
    result += text;
    result += '"';
    return result;
}

std::string code_point(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

bool is_control(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Why the text may not be repeated in a message: bytes that are not UTF-8 or a control character
// (C0, DEL or C1) would garble the terminal the message is printed on. Empty when it may.
std::string unprintable_text(const std::string& name, std::string_view utf8) {
    for (std::string_view rest = utf8; !rest.empty();) {
        char32_t code = 0;
        const std::size_t used = decode_utf8_char(rest, code);
        if (used == 0) return name + " holds bytes that are not UTF-8";
        if (is_control(code)) return name + " holds the control character " + code_point(code);
        rest.remove_prefix(used);
    }
    return {};
}

// Names the first character that keeps the field from code page 852, quoting the field only
// when it is safe to print.
std::string unstorable_text(const std::string& name, std::string_view utf8) {
    if (std::string unprintable = unprintable_text(name, utf8); !unprintable.empty())
        return unprintable;
    for (std::string_view rest = utf8; !rest.empty();) {
        char32_t code = 0;
        const std::size_t used = decode_utf8_char(rest, code);
        if (cp852_from_unicode(code) < 0)
            return name + " " + quoted(utf8) + " holds " + quoted(rest.substr(0, used)) + " (" +
                   code_point(code) + "), which code page 852 lacks";
        rest.remove_prefix(used);
    }
    return {};
}

bool has_control_byte(std::string_view cp852) {
    for (unsigned char byte : cp852)
        if (byte < 0x20) return true;
    return false;
}

// Why the field's UTF-8 text cannot be stored, or an empty text when `cp852` now holds it.
std::string field_problem(VerbForm form, std::string_view utf8, std::string& cp852) {
    const std::string name(form_name(form));
    if (!utf8_to_cp852(utf8, cp852) || has_control_byte(cp852)) return unstorable_text(name, utf8);
    if (cp852.size() > FIELD_TEXT_SIZE)
        return name + " " + quoted(utf8) + " has " + std::to_string(cp852.size()) +
               " characters, at most 12 fit";
    return {};
}

std::string line_problem(std::string_view line, TsvEntry& entry) {
    const std::vector<std::string_view> fields = split(line, '\t');
    if (fields.size() != VERB_FORMS.size())
        return std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
               ", expected 4 split by tabs: base form, Czech form, past simple, past participle";
    for (VerbForm form : VERB_FORMS) {
        const std::size_t i = form_index(form);
        std::string problem = field_problem(form, fields[i], entry.forms[i]);
        if (!problem.empty()) return problem;
    }
    return {};
}

} // namespace

TsvContent read_tsv(std::string_view text) {
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    std::vector<std::string_view> lines = split(text, '\n');
    // The line feed that ends the last line starts no line of its own.
    if (lines.back().empty()) lines.pop_back();

    TsvContent content;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with('#')) continue;
        TsvEntry entry;
        entry.line = i + 1;
        std::string problem = line_problem(line, entry);
        if (problem.empty())
            content.entries.push_back(std::move(entry));
        else
            content.problems.push_back({i + 1, std::move(problem)});
    }
    return content;
}

std::string tsv_line(const VerbEntry& entry) {
    std::string line;
    for (VerbForm form : VERB_FORMS) {
        if (form != VerbForm::base_form) line += '\t';
        line += cp852_to_utf8(entry.field(form));
    }
    line += '\n';
    return line;
}

} // namespace morvex::dict
