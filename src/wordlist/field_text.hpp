// One field of a word list made into what a learner can type: the HTML of a flashcard program's
// export read as the text it shows, invisible and look-alike characters refused or made plain,
// and the text converted to code page 852 within the record's 12 bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/file/verb_entry.hpp"
#include "wordlist/text_encoding.hpp"

namespace morvex::wordlist {

// A character of the decoded text with the place it was read at, for the messages.
struct TextChar {
    char32_t code = 0;
    std::size_t line = 0;
    std::size_t column = 0;
};

using FieldChars = std::vector<TextChar>;

std::string utf8_of(const FieldChars& chars);

struct FieldOutcome {
    FieldChars text;
    std::optional<TsvProblem> problem;
    // What was changed and where, as the user should hear of it.
    std::vector<TsvProblem> notes;
};

// The text an HTML field shows: entities decoded, markup and media references left out. A line
// break between two words of the field makes them two forms, which no answer can match.
FieldOutcome html_to_text(VerbForm form, const FieldChars& html);

struct StoredField {
    std::string cp852;
    std::optional<TsvProblem> problem;
    std::vector<TsvProblem> notes;
};

// The field as the record's code page 852 text, or the first reason it cannot be one. A Unicode
// space between two words is taken as the plain blank it stands for; anywhere else it, and every
// invisible character, is refused, since the learner's answer could never hold it.
StoredField store_field(VerbForm form, FieldChars text, std::size_t line);

// The Unicode spaces other than the blank, and the characters that show nothing at all.
bool is_unicode_space(char32_t code);
bool is_invisible(char32_t code);

} // namespace morvex::wordlist
