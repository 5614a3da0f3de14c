// The prompt at which a correction or an addition reads one form of a verb into form_text.
#pragma once

#include <string_view>

#include "dictionary/file/verb_entry.hpp"

namespace morvex {

// Writes the prompt in white, reads the line in the form's colour and leaves colour 15 set.
void read_form_text(VerbForm form, std::string_view prompt);

} // namespace morvex
