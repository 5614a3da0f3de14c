// The names of the four forms as the tool's messages call them.
#pragma once

#include <array>
#include <string_view>

#include "dictionary/file/verb_entry.hpp"

namespace morvex::dict {

inline constexpr std::array<std::string_view, 4> FORM_NAMES = {"base form", "Czech form",
                                                               "past simple", "past participle"};

constexpr std::string_view form_name(VerbForm form) {
    return FORM_NAMES[form_index(form)];
}

} // namespace morvex::dict
