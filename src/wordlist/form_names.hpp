// The names of the four forms as the tool's messages call them.
#pragma once

#include <array>
#include <string>

#include "dictionary/file/verb_entry.hpp"
#include "wordlist/messages.hpp"

namespace morvex::wordlist {

inline constexpr std::array<Message, 4> FORM_NAMES = {
    untranslated("base form"), untranslated("Czech form"), untranslated("past simple"),
    untranslated("past participle")};

// The form's name in the user's language.
inline std::string form_name(VerbForm form) {
    return tr(FORM_NAMES[form_index(form)]);
}

} // namespace morvex::wordlist
