// Column names folded to plain lower-case letters and digits, and looked up among those teachers
// and flashcard programs write.
#include "wordlist/column_names.hpp"

#include <string>

namespace morvex::wordlist {

namespace {

// Several names may lead to one form, but a name belongs in the table once: the lookup takes the
// first match.
struct KnownName {
    std::string_view folded;
    VerbForm form;
};

// The folded names: lower case, no accents, nothing but letters and digits.
constexpr KnownName KNOWN_NAMES[] = {
    {"infinitive", VerbForm::base_form},
    {"infinitiv", VerbForm::base_form},
    {"baseform", VerbForm::base_form},
    {"base", VerbForm::base_form},
    {"verb", VerbForm::base_form},
    {"sloveso", VerbForm::base_form},
    {"english", VerbForm::base_form},
    {"anglicky", VerbForm::base_form},
    {"anglictina", VerbForm::base_form},
    {"zakladnitvar", VerbForm::base_form},
    {"1tvar", VerbForm::base_form},
    {"tvar1", VerbForm::base_form},
    {"prvnitvar", VerbForm::base_form},
    {"firstform", VerbForm::base_form},
    {"1stform", VerbForm::base_form},
    {"form1", VerbForm::base_form},
    {"czech", VerbForm::czech_form},
    {"czechform", VerbForm::czech_form},
    {"czechmeaning", VerbForm::czech_form},
    {"cesky", VerbForm::czech_form},
    {"cestina", VerbForm::czech_form},
    {"ceskytvar", VerbForm::czech_form},
    {"vyznam", VerbForm::czech_form},
    {"meaning", VerbForm::czech_form},
    {"preklad", VerbForm::czech_form},
    {"translation", VerbForm::czech_form},
    {"pastsimple", VerbForm::past_simple},
    {"simplepast", VerbForm::past_simple},
    {"past", VerbForm::past_simple},
    {"pasttense", VerbForm::past_simple},
    {"minulycas", VerbForm::past_simple},
    {"preteritum", VerbForm::past_simple},
    {"preterite", VerbForm::past_simple},
    {"2tvar", VerbForm::past_simple},
    {"tvar2", VerbForm::past_simple},
    {"druhytvar", VerbForm::past_simple},
    {"secondform", VerbForm::past_simple},
    {"2ndform", VerbForm::past_simple},
    {"form2", VerbForm::past_simple},
    {"pastparticiple", VerbForm::past_participle},
    {"participle", VerbForm::past_participle},
    {"pricesti", VerbForm::past_participle},
    {"pricestiminule", VerbForm::past_participle},
    {"minulepricesti", VerbForm::past_participle},
    {"3tvar", VerbForm::past_participle},
    {"tvar3", VerbForm::past_participle},
    {"tretitvar", VerbForm::past_participle},
    {"thirdform", VerbForm::past_participle},
    {"3rdform", VerbForm::past_participle},
    {"form3", VerbForm::past_participle},
};

// The plain lower-case letter of a Latin letter, accents dropped; 0 for anything else.
char folded_letter(char32_t code) {
    // Digits are kept as well as letters, since "1. tvar" and "2. tvar" differ in nothing else.
    if (code >= 'a' && code <= 'z') return static_cast<char>(code);
    if (code >= 'A' && code <= 'Z') return static_cast<char>(code - 'A' + 'a');
    if (code >= '0' && code <= '9') return static_cast<char>(code);
    // The two strings run in parallel, so a letter added to one needs its plain letter at the same
    // index of the other: 'č' stands at 1 in the first and 'c' at 1 in the second.
    static constexpr std::u32string_view ACCENTED = U"áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
    static constexpr std::string_view PLAIN = "acdeeinorstuuyzacdeeinorstuuyz";
    if (const std::size_t at = ACCENTED.find(code); at != std::u32string_view::npos)
        return PLAIN[at];
    return 0;
}

} // namespace

// The whole folded name has to match, not a part of it: "2. tvar" folds to "2tvar" and is found,
// while "past simple (2. tvar)" folds to "pastsimple2tvar" and is not. An accent written as a
// character of its own is dropped like punctuation, so decomposed letters fold to the same name.
std::optional<VerbForm> form_of_column_name(std::u32string_view name) {
    std::string folded;
    for (char32_t code : name)
        if (const char letter = folded_letter(code); letter != 0) folded += letter;
    for (const KnownName& known : KNOWN_NAMES)
        if (known.folded == folded) return known.form;
    return std::nullopt;
}

// Four columns that are all named and never repeat a form must cover the four forms, so no second
// pass over `seen` is needed.
bool ColumnNames::names_every_form() const {
    std::array<bool, 4> seen{};
    for (const auto& form : forms) {
        if (!form || seen[form_index(*form)]) return false;
        seen[form_index(*form)] = true;
    }
    return true;
}

// Turns the column-to-form table round into form-to-column. For a row naming Czech, infinitive,
// past simple and participle, the Czech form gets column 0 and the base form column 1.
std::array<std::size_t, 4> ColumnNames::columns_of_forms() const {
    std::array<std::size_t, 4> columns{0, 1, 2, 3};
    // Without a full set of names the columns are taken in record order. This check also makes the
    // dereference below valid, as every column then has a form.
    if (!names_every_form()) return columns;
    for (std::size_t column = 0; column < forms.size(); ++column)
        columns[form_index(*forms[column])] = column;
    return columns;
}

// Cells past the fourth are ignored, and a shorter row leaves the remaining columns without a
// form.
ColumnNames column_names(const std::vector<std::u32string>& cells) {
    ColumnNames names;
    for (std::size_t column = 0; column < cells.size() && column < names.forms.size(); ++column) {
        names.forms[column] = form_of_column_name(cells[column]);
        // Adds one for a known name. Repeats count too, so two columns both called "verb" give 2
        // here, though names_every_form then refuses the row.
        names.named += names.forms[column].has_value();
    }
    return names;
}

} // namespace morvex::wordlist
