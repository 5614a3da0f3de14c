// Which form a drill question shows, and whether the three typed answers are right.
#pragma once

#include <array>
#include <string>

#include "run/run_state.hpp"
#include "dictionary/file/verb_entry.hpp"

namespace morvex {

// The form a drill mode shows: mode 1 shows the base form, 4 the past participle.
constexpr VerbForm shown_form(DrillMode mode) {
    return static_cast<VerbForm>(static_cast<int>(mode) - 1);
}

// True when every answer equals its stored form byte for byte: case, accents and blanks all
// count. The answer slot of the shown form is not looked at.
bool answer_is_right(const std::array<std::string, 4>& forms,
                     const std::array<std::string, 4>& answers, VerbForm shown);

} // namespace morvex
