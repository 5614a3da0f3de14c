// Each command reads what it needs whole, refuses before writing anything, and writes once.
#include "morvex-dict/commands.hpp"

#include <optional>
#include <ostream>

#include "dictionary/file/verb_entry.hpp"
#include "morvex-dict/dictionary_check.hpp"
#include "morvex-dict/dictionary_records.hpp"
#include "morvex-dict/file_access.hpp"
#include "morvex-dict/tsv_text.hpp"

namespace morvex::dict {

namespace {

constexpr int DONE = 0;
constexpr int REFUSED = 1;

int report_failure(const std::string& error, std::ostream& err) {
    err << "morvex-dict: " << error << '\n';
    return REFUSED;
}

std::optional<std::string> read_or_report(const std::string& path, std::ostream& err) {
    std::string bytes, error;
    if (!read_whole_file(path, bytes, error)) {
        report_failure(error, err);
        return std::nullopt;
    }
    return bytes;
}

// The entries of a TSV file that may follow `existing` entries, or nothing after a message per
// line that cannot be stored.
std::optional<std::vector<TsvEntry>> entries_or_report(const std::string& tsv,
                                                       const std::string& tsv_text,
                                                       std::size_t existing, std::ostream& err) {
    TsvContent content = read_tsv(tsv_text);
    for (const TsvProblem& problem : content.problems)
        err << tsv << ':' << problem.line << ": " << problem.message << '\n';
    if (!content.problems.empty()) return std::nullopt;
    if (existing + content.entries.size() > MAX_ENTRIES) {
        const std::size_t first_beyond = existing < MAX_ENTRIES ? MAX_ENTRIES - existing : 0;
        err << tsv << ':' << content.entries[first_beyond].line << ": would be entry "
            << existing + first_beyond + 1 << ", a dictionary holds at most " << MAX_ENTRIES
            << '\n';
        return std::nullopt;
    }
    return std::move(content.entries);
}

int write_or_report(const std::string& dictionary, const std::string& bytes, std::ostream& err) {
    std::string error;
    return replace_file(dictionary, bytes, error) ? DONE : report_failure(error, err);
}

} // namespace

int export_command(const std::string& dictionary, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> bytes = read_or_report(dictionary, err);
    if (!bytes) return REFUSED;
    for (const VerbEntry& entry : whole_records(*bytes)) out << tsv_line(entry);
    out.flush();
    return out ? DONE : report_failure("standard output: the entries could not be written", err);
}

int import_command(const std::string& tsv, const std::string& dictionary, std::ostream& err) {
    const std::optional<std::string> text = read_or_report(tsv, err);
    if (!text) return REFUSED;
    const auto entries = entries_or_report(tsv, *text, 0, err);
    if (!entries) return REFUSED;
    // A fresh run of the program types a new dictionary into a buffer that is still all zero.
    VerbEntry buffer;
    return write_or_report(dictionary, encode_entries(*entries, buffer), err);
}

int append_command(const std::string& tsv, const std::string& dictionary, std::ostream& err) {
    const std::optional<std::string> text = read_or_report(tsv, err);
    if (!text) return REFUSED;
    const std::optional<std::string> old_bytes = read_or_report(dictionary, err);
    if (!old_bytes) return REFUSED;
    const std::size_t count = old_bytes->size() / ENTRY_SIZE;
    const auto entries = entries_or_report(tsv, *text, count, err);
    if (!entries) return REFUSED;
    if (entries->empty()) return DONE;
    // The program writes a new entry at the record behind the last whole one, over any remainder.
    VerbEntry buffer = buffer_after_listing(*old_bytes);
    return write_or_report(
        dictionary, old_bytes->substr(0, count * ENTRY_SIZE) + encode_entries(*entries, buffer),
        err);
}

int check_command(const std::string& dictionary, std::ostream& out, std::ostream& err) {
    const std::optional<std::string> bytes = read_or_report(dictionary, err);
    if (!bytes) return REFUSED;
    const std::vector<std::string> findings = check_dictionary(*bytes);
    for (const std::string& finding : findings) out << dictionary << ": " << finding << '\n';
    return findings.empty() ? DONE : REFUSED;
}

} // namespace morvex::dict
