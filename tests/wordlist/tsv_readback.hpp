// What a word list read into: its entries' forms, and its problems as "line[:column]: message"
// lines, for comparing with what a test expects.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "wordlist/tsv_text.hpp"

namespace morvex::wordlist {

using Forms = std::array<std::string, 4>;

inline std::vector<Forms> forms_of(const TsvContent& content) {
    std::vector<Forms> forms;
    for (const TsvEntry& entry : content.entries) forms.push_back(entry.forms);
    return forms;
}

// A problem of the whole file (column 0) is named by its line alone.
inline std::string problems_of(const TsvContent& content) {
    std::string text;
    for (const TsvProblem& problem : content.problems)
        text += std::to_string(problem.line) +
                (problem.column != 0 ? ':' + std::to_string(problem.column) : "") + ": " +
                problem.message + '\n';
    return text;
}

} // namespace morvex::wordlist
