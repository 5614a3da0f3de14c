// Dictionary entries read from the word lists teachers have — TSV and CSV text from editors,
// spreadsheets and flashcard programs — with a message for every line that cannot be stored,
// and entries written back as TSV lines that read back as the same entries.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file/verb_entry.hpp"
#include "wordlist/text_encoding.hpp"

namespace morvex::wordlist {

// The four forms of one line, converted to code page 852, in record order.
struct TsvEntry {
    std::size_t line = 0;
    std::array<std::string, 4> forms;
};

// What the file's content would choose, where the user chooses instead.
struct ReadOptions {
    std::optional<Encoding> encoding;
    std::optional<char32_t> separator;
    std::optional<bool> html;
    // true: the first row names the columns; false: it is an entry like any other.
    std::optional<bool> header;
};

struct TsvContent {
    std::vector<TsvEntry> entries;
    // Every line that cannot be stored, one message each; the file as a whole at line 0.
    std::vector<TsvProblem> problems;
    // What was changed on the way to the entries, each where it was.
    std::vector<TsvProblem> notes;

    // How the file was read.
    Encoding encoding = Encoding::utf8;
    char32_t separator = U'\t';
    bool html = false;
    std::size_t header_line = 0; // the line of column names that was skipped, or 0
    bool columns_reordered = false;
    std::size_t line_count = 0;
};

// Lines of four fields, split by tabs, semicolons or commas, as the lines show, with fields in
// double quotes as RFC 4180 has them. Lines end in LF, CR LF, or CR alone. Empty lines and those
// starting with "#" are skipped, the header lines of a flashcard program's export among them,
// whose #separator:, #html: and #columns: are taken. A first row naming the columns is skipped,
// and puts them in order. Empty columns after the fourth are ignored. An empty field is an
// entry's valid empty form.
TsvContent read_tsv(std::string_view bytes, const ReadOptions& options = {});

// The separator a --separator value or a #separator: line names ("tab", "semicolon", ";", ...).
std::optional<char32_t> separator_named(std::string_view name);

// How a message names the fields' separator: "tabs", "semicolons", ...
std::string separator_label(char32_t separator);

// The entry's four forms in UTF-8 split by tabs, with the line feed; a form the reader would take
// for a quoted one or a comment is quoted.
std::string tsv_line(const VerbEntry& entry);

// The records as TSV lines, behind a #columns: line when the first one reads like column names.
std::string tsv_text(const std::vector<VerbEntry>& records);

} // namespace morvex::wordlist
