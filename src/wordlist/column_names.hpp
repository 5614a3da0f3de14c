// The names a teacher gives the columns of a word list, in Czech or English, told apart from a
// first verb.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file/verb_entry.hpp"

namespace morvex::wordlist {

// The form a column name stands for ("Minulý čas", "past simple", "2. tvar"), case, accents,
// blanks and punctuation ignored; nothing for a name the tool does not know.
std::optional<VerbForm> form_of_column_name(std::u32string_view name);

// What a row of column names says: the form of each named column, and whether the row names
// enough of them to be taken for names rather than a verb.
struct ColumnNames {
    std::array<std::optional<VerbForm>, 4> forms;
    std::size_t named = 0;

    // Two known names: no verb's line holds two of them.
    bool names_columns() const { return named >= 2; }
    // All four forms, each once.
    bool names_every_form() const;
    // The column of each form in record order, when every form is named.
    std::array<std::size_t, 4> columns_of_forms() const;
};

ColumnNames column_names(const std::vector<std::u32string>& cells);

} // namespace morvex::wordlist
