// A message catalogue compiled into the program, for a build without gettext: each English
// message with its translation, or its three Czech forms when it counts something.
#pragma once

#include <cstddef>

namespace morvex::wordlist {

struct CompiledMessage {
    const char* english;
    // One form for a plain message; for a counted one the forms for 1, for 2 to 4, and the rest.
    const char* forms[3];
};

extern const CompiledMessage COMPILED_CATALOGUE[];
extern const std::size_t COMPILED_CATALOGUE_SIZE;

} // namespace morvex::wordlist
