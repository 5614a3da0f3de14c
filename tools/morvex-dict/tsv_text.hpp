// Dictionary entries read from UTF-8 TSV text, with a message for every line that cannot be
// stored, and entries written back as TSV lines.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file/verb_entry.hpp"

namespace morvex::dict {

// The four forms of one line, converted to code page 852, in record order.
struct TsvEntry {
    std::size_t line = 0;
    std::array<std::string, 4> forms;
};

struct TsvProblem {
    std::size_t line = 0;
    std::string message;
};

struct TsvContent {
    std::vector<TsvEntry> entries;
    std::vector<TsvProblem> problems;
};

// Every line but empty ones and those starting with "#" is an entry of four fields split by tabs.
// A byte order mark before the first line and a carriage return before each line feed are
// dropped, as a spreadsheet or a flashcard program's plain-text export writes them. An empty
// field is an entry's valid empty form.
TsvContent read_tsv(std::string_view text);

// The entry's four forms in UTF-8 split by tabs, with the line feed.
std::string tsv_line(const VerbEntry& entry);

} // namespace morvex::dict
