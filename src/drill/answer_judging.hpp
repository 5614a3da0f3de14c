// Which form a drill question shows, and whether the three typed answers are right.
#pragma once

#include "app/run_state.hpp"
#include "dictionary/verb_entry.hpp"

namespace morvex {

// The form of the current drill mode: mode 1 shows the base form, 4 the past participle.
inline VerbForm shown_form() {
    return static_cast<VerbForm>(static_cast<int>(run.drill_mode) - 1);
}

// True when every answer read equals its stored form byte for byte: case, accents and blanks all
// count. The answer slot of the shown form is not looked at.
bool answer_is_right();

} // namespace morvex
