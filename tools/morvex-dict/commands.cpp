// Each command reads what it needs whole, within its bounds, refuses before writing anything, and
// writes once.
#include "morvex-dict/commands.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <variant>

#include "dictionary/file/crc32.hpp"
#include "dictionary/file/verb_entry.hpp"
#include "morvex-dict/assignment_keys.hpp"
#include "morvex-dict/dictionary_check.hpp"
#include "morvex-dict/file_access.hpp"
#include "morvex-dict/file_kind.hpp"
#include "morvex-dict/journal_report.hpp"
#include "morvex-dict/leftover_files.hpp"
#include "morvex-dict/qr_drawing.hpp"
#include "morvex-dict/result_table.hpp"
#include "morvex-dict/terminal_window.hpp"
#include "wordlist/base32.hpp"
#include "wordlist/dictionary_link.hpp"
#include "wordlist/dictionary_records.hpp"
#include "wordlist/form_names.hpp"
#include "wordlist/messages.hpp"
#include "wordlist/tsv_text.hpp"

namespace morvex::dict {

// The tool is the word-list layer's command line.
using namespace wordlist;

namespace {

constexpr int DONE = 0;
constexpr int REFUSED = 1;
constexpr std::string_view DICTIONARY_SUFFIX = ".slv";
constexpr const char* SITE_VARIABLE = "MORVEX_SITE";
constexpr const char* PLACEHOLDER_SITE = "https://example.org/morvex/";
constexpr std::size_t SHOWN_MESSAGES = 20;

// Ignores the verbosity, so a failure is heard under --quiet as well. Returns REFUSED to let a
// command end with `return report_failure(...)`.
int report_failure(const std::string& error, std::ostream& err) {
    err << "morvex-dict: " << error << '\n';
    return REFUSED;
}

// What the user should hear at the given verbosity: notes at normal, details only when verbose.
void say(const Reporter& report, Verbosity least, const std::string& text) {
    if (report.verbosity >= least) report.err << text << '\n';
}

std::string verbs(std::size_t count) {
    return fill(tr_n("{1} verb", "{1} verbs", count), {std::to_string(count)});
}

std::optional<std::string> read_or_report(const std::string& path, std::ostream& err) {
    std::string bytes, error;
    if (read_dictionary_bytes(path, bytes, error) != ReadEnd::whole) {
        report_failure(error, err);
        return std::nullopt;
    }
    return bytes;
}

struct WordList {
    std::string label; // how the messages name where it came from
    std::string bytes;
};

std::optional<WordList> linked_or_report(const std::string& link, std::ostream& err) {
    auto linked = read_dictionary_link(link);
    if (const auto* error = std::get_if<LinkError>(&linked)) {
        report_failure(error->message, err);
        return std::nullopt;
    }
    auto& dictionary = std::get<LinkedDictionary>(linked);
    const std::string label = fill(tr("link {1}"), {dict::quoted(dictionary.name)});
    // A file of records may be exported; a link's can only have been made by hand.
    if (looks_like_dictionary(dictionary.tsv)) {
        report_failure(fill(tr("{1} holds a dictionary's records, not a word list: no morvex "
                               "makes such a link; ask for one made by morvex-dict link"),
                            {label}),
                       err);
        return std::nullopt;
    }
    return WordList{label, std::move(dictionary.tsv)};
}

// The word list of a file, or of a link given in its place.
std::optional<WordList> word_list_or_report(const std::string& source, const ReadOptions& reading,
                                            std::ostream& err) {
    if (looks_like_link(source)) return linked_or_report(source, err);
    std::string bytes, error;
    if (read_word_list_bytes(source, reading.encoding, bytes, error) != ReadEnd::whole) {
        report_failure(error, err);
        return std::nullopt;
    }
    return WordList{source, std::move(bytes)};
}

// A text file shorter than a record, or one whose letters stand where length bytes belong.
bool is_text_not_dictionary(std::string_view bytes, const DictionaryShape& shape) {
    // Looking like text is not enough: a file whose length bytes all fit and whose size is a whole
    // number of records still counts as a dictionary, even if its bytes could pass for text.
    return looks_like_text(bytes) && (!shape.lengths_fit() || shape.remainder != 0);
}

int report_text_file(const std::string& path, std::ostream& err) {
    return report_failure(fill(tr("{1} is a text file, not a dictionary: to make a dictionary "
                                  "of it, morvex-dict import {1} NAME"),
                               {path}),
                          err);
}

// Whether the bytes are a dictionary export may read: every length byte within 12.
bool dictionary_or_report(const std::string& path, std::string_view bytes, std::ostream& err) {
    // Asks about text first, so that such a file gets the advice to import it and not a complaint
    // about a length byte. Bytes left over after the last whole record are no reason to refuse
    // unless the file looks like text.
    const DictionaryShape shape = dictionary_shape(bytes);
    if (is_text_not_dictionary(bytes, shape)) {
        report_text_file(path, err);
        return false;
    }
    if (!shape.lengths_fit()) {
        report_failure(fill(tr("{1} is not a dictionary: entry {2}'s {3} has the length byte "
                               "{4}, and a field holds at most 12"),
                            {path, std::to_string(shape.bad_entry), form_name(shape.bad_form),
                             std::to_string(shape.bad_length)}),
                       err);
        return false;
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// A directory does not pass: with a directory "verbs" and no "verbs.slv", read_dictionary goes on
// to the ordinary read of verbs.slv and does not advise renaming the directory.
bool is_regular_file(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The dictionary's bytes. Where only the name as typed names a file, that file is what the user
// meant: said to be a text file, or a dictionary the program cannot open under that name.
std::optional<std::string> read_dictionary(const std::string& dictionary, const std::string& name,
                                           std::ostream& err) {
    if (dictionary != name && !exists(dictionary) && is_regular_file(name)) {
        // A text file is told by its first bytes, even one longer than any dictionary.
        std::string bytes, error;
        if (read_dictionary_bytes(name, bytes, error) != ReadEnd::refused &&
            is_text_not_dictionary(bytes, dictionary_shape(bytes))) {
            report_text_file(name, err);
            return std::nullopt;
        }
        report_failure(fill(tr("{1}: no such dictionary; {2} is a file, but morvex opens only "
                               "names ending in .slv: rename it to {1}"),
                            {dictionary, name}),
                       err);
        return std::nullopt;
    }
    return read_or_report(dictionary, err);
}

// Gives "list.tsv:7:3", or "list.tsv:7" without a column, or just "list.tsv" for a problem of the
// whole file: 0 stands for no position, and a column without a line is not shown.
std::string place_of(const std::string& file, const TsvProblem& problem) {
    std::string place = file;
    if (problem.line != 0) place += ':' + std::to_string(problem.line);
    if (problem.line != 0 && problem.column != 0) place += ':' + std::to_string(problem.column);
    return place;
}

// A screenful of the messages at most, so that the first, which say what is wrong with a file of
// bad lines, stay on the screen; the number of those left unsaid.
std::size_t say_first(const Reporter& report, Verbosity least, const std::string& tsv,
                      const std::vector<TsvProblem>& messages) {
    const std::size_t shown = std::min(messages.size(), SHOWN_MESSAGES);
    for (std::size_t k = 0; k < shown; ++k)
        say(report, least, place_of(tsv, messages[k]) + ": " + messages[k].message);
    return messages.size() - shown;
}

void say_how_it_was_read(const std::string& tsv, const TsvContent& content,
                         const Reporter& report) {
    // UTF-8 and tabs are the plain case, told only when verbose; another encoding or separator is
    // told at normal verbosity, so that a wrong choice can be noticed.
    const Verbosity utf8_level =
        content.encoding == Encoding::utf8 ? Verbosity::verbose : Verbosity::normal;
    say(report, utf8_level,
        fill(tr("{1}: read as {2} text"), {tsv, encoding_label(content.encoding)}));
    say(report, content.separator == U'\t' ? Verbosity::verbose : Verbosity::normal,
        fill(tr("{1}: fields split by {2}"), {tsv, separator_label(content.separator)}));
    if (content.html) say(report, Verbosity::normal, fill(tr("{1}: fields read as HTML"), {tsv}));
    if (content.header_line != 0)
        say(report, Verbosity::normal,
            fill(tr("{1}:{2}: the first row names the columns, and is no verb: skipped"),
                 {tsv, std::to_string(content.header_line)}));
}

// The entries of a word list that may follow `existing` entries, or nothing after a message per
// line that cannot be stored.
std::optional<std::vector<TsvEntry>>
entries_or_report(const std::string& tsv, const std::string& bytes, const ReadOptions& reading,
                  std::size_t existing, const Reporter& report) {
    if (looks_like_dictionary(bytes)) {
        report_failure(fill(tr("{1} is a dictionary, not a text file: to see its verbs as text, "
                               "morvex-dict export {1}"),
                            {tsv}),
                       report.err);
        return std::nullopt;
    }
    TsvContent content = read_tsv(bytes, reading);
    // A file that could not be decoded was read in no way worth telling.
    if (content.line_count != 0 || content.problems.empty())
        say_how_it_was_read(tsv, content, report);
    if (const std::size_t left = say_first(report, Verbosity::quiet, tsv, content.problems))
        report.err << fill(tr_n("{1}: {2} more line cannot be stored, not shown here",
                                "{1}: {2} more lines cannot be stored, not shown here", left),
                           {tsv, std::to_string(left)})
                   << '\n';
    if (!content.problems.empty()) return std::nullopt;
    if (existing + content.entries.size() > MAX_ENTRIES) {
        const std::size_t first_beyond = existing < MAX_ENTRIES ? MAX_ENTRIES - existing : 0;
        report.err << tsv << ':' << content.entries[first_beyond].line << ": "
                   << fill(tr("would be entry {1}, a dictionary holds at most 65535"),
                           {std::to_string(existing + first_beyond + 1)})
                   << '\n';
        return std::nullopt;
    }
    if (const std::size_t left = say_first(report, Verbosity::normal, tsv, content.notes))
        say(report, Verbosity::normal,
            fill(tr_n("{1}: {2} more note of how a line was read, not shown here",
                      "{1}: {2} more notes of how lines were read, not shown here", left),
                 {tsv, std::to_string(left)}));
    return std::move(content.entries);
}

// What holding the dictionary set right, or why it could not.
bool held_or_report(const HeldDictionary& held, const std::string& dictionary,
                    const Reporter& report) {
    if (!held.repair_error().empty()) {
        report_failure(held.repair_error(), report.err);
        return false;
    }
    if (!journal_or_report(held.journal(), dictionary, report)) return false;
    for (const std::string& leftover : held.removed_leftovers())
        say(report, Verbosity::normal,
            fill(tr("{1}: removed, left over from a write of morvex-dict that was cut short"),
                 {leftover}));
    return true;
}

bool write_or_report(const std::string& path, const std::string& bytes, std::ostream& err) {
    std::string error;
    if (replace_file(path, bytes, error)) return true;
    report_failure(error, err);
    return false;
}

// The size of the file at the path, or 0 when there is none.
std::size_t existing_size(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

// Compares device and inode, not names, so a symbolic link, a hard link or another spelling such
// as "./verbs.slv" is recognised. A path that does not exist yet is never the same file.
bool same_file(const std::string& one, const std::string& other) {
    struct stat first {
    }, second{};
    return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Where the class opens morvex: as given, from $MORVEX_SITE, or a placeholder the teacher is told
// to replace, since a link to no site opens nothing.
std::string site_or_placeholder(const std::string& given, const Reporter& report) {
    // An empty --site falls through to the environment, and an empty variable to the placeholder,
    // so the result is never empty.
    if (!given.empty()) return given;
    const char* from_environment = std::getenv(SITE_VARIABLE);
    if (from_environment != nullptr && *from_environment != '\0') return from_environment;
    say(report, Verbosity::normal,
        fill(tr("no --site given nor {1} set: the link starts with {2}; give the address where "
                "the class opens morvex"),
             {SITE_VARIABLE, PLACEHOLDER_SITE}));
    return std::string(PLACEHOLDER_SITE);
}

// The link's code as the terminal on standard output shows it whole, or why it does not: too large
// a code, or too small a window, whose rows the code shares with the prompt after it.
std::variant<std::string, QrError> fitting_drawing(const std::string& link,
                                                   const Reporter& report) {
    std::variant<QrCode, QrError> made = qr_code(link);
    if (auto* error = std::get_if<QrError>(&made)) return std::move(*error);
    const QRcode& code = *std::get<QrCode>(made);
    const QrCells cells = locale_cells();
    const QrSize needed = drawing_size(code, cells);
    const std::optional<QrSize> window = output_window();
    if (window && (needed.columns > window->columns || needed.rows + 1 > window->rows))
        return QrError{fill(tr("the window is {1} × {2} characters, and the link's QR code needs "
                               "{3} × {4}: enlarge the window or make its font smaller, then "
                               "run this again"),
                            {std::to_string(window->columns), std::to_string(window->rows),
                             std::to_string(needed.columns), std::to_string(needed.rows + 1)})};
    if (const std::optional<std::string> warning = classroom_warning(code, link.size()))
        say(report, Verbosity::normal, *warning);
    return qr_drawing(code, cells);
}

} // namespace

// Leaves a name that has the suffix as it is, so applying it twice changes nothing. The comparison
// minds the case: "VERBS.SLV" becomes "VERBS.SLV.slv".
std::string dictionary_path(std::string_view name) {
    std::string path(name);
    if (!path.ends_with(DICTIONARY_SUFFIX)) path += DICTIONARY_SUFFIX;
    return path;
}

int export_command(const std::string& name, const std::string& output, std::ostream& out,
                   const Reporter& report) {
    const std::string dictionary = dictionary_path(name);
    // A record a power cut tore is put back before anything of it is read.
    if (!recovered_or_report(dictionary, report)) return REFUSED;
    const std::optional<std::string> bytes = read_dictionary(dictionary, name, report.err);
    if (!bytes || !dictionary_or_report(dictionary, *bytes, report.err)) return REFUSED;
    const std::vector<VerbEntry> records = whole_records(*bytes);
    if (const std::size_t remainder = bytes->size() % ENTRY_SIZE; remainder != 0)
        say(report, Verbosity::normal,
            fill(tr("{1}: the last {2} bytes, after entry {3}, make no whole record and are not "
                    "exported"),
                 {dictionary, std::to_string(remainder), std::to_string(records.size())}));
    const std::string text = tsv_text(records);
    if (!output.empty()) {
        if (same_file(output, dictionary))
            return report_failure(
                fill(tr("{1} is the dictionary itself: export it to another file"), {output}),
                report.err);
        if (!write_or_report(output, text, report.err)) return REFUSED;
        say(report, Verbosity::normal,
            fill(tr_n("{1} verb written to {2}", "{1} verbs written to {2}", records.size()),
                 {std::to_string(records.size()), output}));
        return DONE;
    }
    out << text;
    out.flush();
    if (!out)
        return report_failure(tr("standard output: the entries could not be written"), report.err);
    say(report, Verbosity::verbose,
        fill(tr_n("{1} verb written to standard output", "{1} verbs written to standard output",
                  records.size()),
             {std::to_string(records.size())}));
    return DONE;
}

int import_command(const std::string& source, const std::string& name, const ImportOptions& options,
                   const Reporter& report) {
    const std::string dictionary = dictionary_path(name);
    const std::optional<WordList> list = word_list_or_report(source, options.reading, report.err);
    if (!list) return REFUSED;
    const std::string& tsv = list->label;
    const auto entries = entries_or_report(tsv, list->bytes, options.reading, 0, report);
    if (!entries) return REFUSED;
    // A fresh run of the program types a new dictionary into a buffer that is still all zero.
    VerbEntry buffer;
    const HeldDictionary held(dictionary);
    if (!held_or_report(held, dictionary, report)) return REFUSED;
    // An empty word list is as often a failed export as a wish to empty the dictionary.
    if (entries->empty() && !options.allow_empty) {
        if (const std::size_t size = existing_size(dictionary); size != 0)
            return report_failure(
                fill(tr("{1} holds no verbs, and importing it would empty {2}, which holds {3}: "
                        "nothing is written; give --allow-empty to empty it"),
                     {tsv, dictionary, verbs(size / ENTRY_SIZE)}),
                report.err);
    }
    if (!write_or_report(dictionary, encode_entries(*entries, buffer), report.err)) return REFUSED;
    say(report, Verbosity::normal,
        fill(tr_n("{1} verb written to {2}", "{1} verbs written to {2}", entries->size()),
             {std::to_string(entries->size()), dictionary}));
    return DONE;
}

int append_command(const std::string& source, const std::string& name, const ReadOptions& reading,
                   const Reporter& report) {
    const std::string dictionary = dictionary_path(name);
    const std::optional<WordList> list = word_list_or_report(source, reading, report.err);
    if (!list) return REFUSED;
    const std::string& tsv = list->label;
    // Held from before the reading, so that no verb the program adds meanwhile is left out.
    const HeldDictionary held(dictionary);
    if (!held_or_report(held, dictionary, report)) return REFUSED;
    const std::optional<std::string> old_bytes = read_dictionary(dictionary, name, report.err);
    if (!old_bytes || !dictionary_or_report(dictionary, *old_bytes, report.err)) return REFUSED;
    const std::size_t count = old_bytes->size() / ENTRY_SIZE;
    const auto entries = entries_or_report(tsv, list->bytes, reading, count, report);
    if (!entries) return REFUSED;
    if (!entries->empty()) {
        // The program writes a new entry at the record behind the last whole one, over any
        // remainder.
        VerbEntry buffer = buffer_after_listing(*old_bytes);
        if (!write_or_report(dictionary,
                             old_bytes->substr(0, count * ENTRY_SIZE) +
                                 encode_entries(*entries, buffer),
                             report.err))
            return REFUSED;
    }
    say(report, Verbosity::normal,
        fill(tr_n("{1} verb added to {2}, which now holds {3}",
                  "{1} verbs added to {2}, which now holds {3}", entries->size()),
             {std::to_string(entries->size()), dictionary, verbs(count + entries->size())}));
    return DONE;
}

int link_command(const std::string& name, const LinkOptions& options, std::ostream& out,
                 const Reporter& report) {
    const std::string dictionary = dictionary_path(name);
    // A record a power cut tore is put back before anything of it is read.
    if (!recovered_or_report(dictionary, report)) return REFUSED;
    const std::optional<std::string> bytes = read_dictionary(dictionary, name, report.err);
    if (!bytes || !dictionary_or_report(dictionary, *bytes, report.err)) return REFUSED;
    const std::vector<VerbEntry> records = whole_records(*bytes);
    const std::string site = site_or_placeholder(options.site, report);
    const std::string link_name = std::filesystem::path(dictionary).stem().string();
    std::optional<std::string> key;
    if (options.assignment && !(key = new_assignment_key()))
        return report_failure(tr("the system gave no random bytes for the assignment's key"),
                              report.err);
    auto link = make_dictionary_link(site, link_name, tsv_text(records), key.value_or(""));
    if (const auto* error = std::get_if<LinkError>(&link))
        return report_failure(error->message, report.err);
    const std::string& text = std::get<std::string>(link);
    // Kept before the link is shown, so that no pupil has a key the teacher lacks.
    std::string keeping_error;
    if (key && !keep_assignment_key(dictionary, *key, keeping_error))
        return report_failure(keeping_error, report.err);
    std::string drawing;
    if (options.qr) {
        std::variant<std::string, QrError> drawn = fitting_drawing(text, report);
        if (const auto* error = std::get_if<QrError>(&drawn))
            return report_failure(error->message, report.err);
        drawing = std::move(std::get<std::string>(drawn));
    }
    out << text << '\n' << drawing;
    out.flush();
    if (!out)
        return report_failure(tr("standard output: the link could not be written"), report.err);
    say(report, Verbosity::verbose,
        fill(tr("{1}: {2} in a link of {3} characters"),
             {dictionary, verbs(records.size()), std::to_string(text.size())}));
    if (key)
        say(report, Verbosity::normal,
            fill(tr("the assignment's key {1} is kept in {2}: results --list {3} checks "
                    "the pupils' results with it"),
                 {*key, assignment_keys_path(dictionary), name}));
    return DONE;
}

namespace {

constexpr std::string_view RESULT_MARK = "#vysledek=";
// More result links than any class sends; a file larger than this is no list of them.
constexpr std::size_t RESULTS_FILE_BOUND = 16 << 20;

std::optional<TeacherList> teacher_list(const std::string& name, const Reporter& report) {
    const std::string dictionary = dictionary_path(name);
    if (!recovered_or_report(dictionary, report)) return std::nullopt;
    const std::optional<std::string> bytes = read_dictionary(dictionary, name, report.err);
    if (!bytes || !dictionary_or_report(dictionary, *bytes, report.err)) return std::nullopt;
    const std::vector<VerbEntry> records = whole_records(*bytes);
    const std::string text = tsv_text(records);
    TeacherList list{std::filesystem::path(dictionary).stem().string(), crc32_of(text), {}};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        list.bases.push_back(line.substr(0, line.find('\t')));
    return list;
}

// The result links a source gives: itself when it is one, else the lines of the file it names.
bool add_links(const std::string& source, std::vector<std::string>& links, const Reporter& report) {
    if (source.find(RESULT_MARK) != std::string::npos) {
        links.push_back(source);
        return true;
    }
    std::string text, error;
    const ReadEnd end = read_file_bytes(source, RESULTS_FILE_BOUND, text, error);
    if (end == ReadEnd::refused) {
        report_failure(fill(tr("{1}: cannot be read"), {source}), report.err);
        return false;
    }
    if (end == ReadEnd::past_bound) {
        report_failure(fill(tr("{1}: larger than any list of results"), {source}), report.err);
        return false;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start != std::string::npos) links.push_back(line.substr(start));
    }
    return true;
}

} // namespace

int results_command(const std::vector<std::string>& sources, const ResultsOptions& options,
                    std::ostream& out, const Reporter& report) {
    std::vector<std::string> keys;
    for (const std::string& key : options.keys) {
        if (!wordlist::is_assignment_key(key))
            return report_failure(fill(tr("{1} is no assignment's key"), {wordlist::quoted(key)}),
                                  report.err);
        keys.push_back(wordlist::base32_decode(key).value());
    }
    std::vector<TeacherList> lists;
    for (const std::string& name : options.lists) {
        std::optional<TeacherList> list = teacher_list(name, report);
        if (!list) return REFUSED;
        lists.push_back(std::move(*list));
        std::vector<std::string> kept;
        std::string error;
        if (!kept_assignment_keys(dictionary_path(name), kept, error))
            return report_failure(error, report.err);
        for (const std::string& key : kept) keys.push_back(wordlist::base32_decode(key).value());
    }
    std::vector<std::string> links;
    for (const std::string& source : sources)
        if (!add_links(source, links, report)) return REFUSED;
    std::vector<JudgedResult> judged;
    for (const std::string& link : links) judged.push_back(judged_result(link, lists, keys));
    out << (options.csv ? results_csv(judged) : results_text(judged));
    out.flush();
    if (!out)
        return report_failure(tr("standard output: the table could not be written"), report.err);
    const bool refused = std::any_of(judged.begin(), judged.end(), [](const JudgedResult& one) {
        return one.status == JudgedResult::Status::refused;
    });
    return refused ? REFUSED : DONE;
}

int check_command(const std::string& name, std::ostream& out, const Reporter& report) {
    const std::string dictionary = dictionary_path(name);
    // A record a power cut tore is put back before anything of it is read.
    if (!recovered_or_report(dictionary, report)) return REFUSED;
    const std::optional<std::string> bytes = read_dictionary(dictionary, name, report.err);
    if (!bytes) return REFUSED;
    const DictionaryShape shape = dictionary_shape(*bytes);
    if (is_text_not_dictionary(*bytes, shape)) return report_text_file(dictionary, report.err);
    // A damaged record is worth its findings; a file most of whose records are damaged is
    // something else, and a finding per field would only bury that.
    if (shape.bad_records * 2 > shape.records)
        return report_failure(
            fill(tr("{1} is not a dictionary: {2} of its {3} records have a "
                    "length byte above 12"),
                 {dictionary, std::to_string(shape.bad_records), std::to_string(shape.records)}),
            report.err);
    for (const std::string& leftover : leftover_files(dictionary))
        say(report, Verbosity::normal,
            fill(tr("{1}: left over from a write of morvex-dict that was cut short; the next "
                    "import or append to {2} removes it"),
                 {leftover, dictionary}));
    std::vector<std::string> findings = check_dictionary(*bytes);
    for (std::string& finding : orphaned_journals(dictionary, report))
        findings.push_back(std::move(finding));
    for (const std::string& finding : findings) out << dictionary << ": " << finding << '\n';
    out.flush();
    if (findings.empty())
        say(report, Verbosity::normal,
            fill(tr("{1}: {2}, nothing to report"), {dictionary, verbs(shape.records)}));
    else
        say(report, Verbosity::verbose,
            fill(tr_n("{1}: {2} finding", "{1}: {2} findings", findings.size()),
                 {dictionary, std::to_string(findings.size())}));
    return findings.empty() ? DONE : REFUSED;
}

} // namespace morvex::dict
