// A message catalogue compiled into the program, for a build without gettext: each English
// message with its translation, or its three Czech forms when it counts something. The program
// reads it only as it compiles, so that none of it is kept but the translations it names.
#pragma once

#include <string_view>

namespace morvex::wordlist {

struct CompiledMessage {
    std::string_view english;
    // The English form for more than one, for a message that counts; empty for a plain one.
    std::string_view plural;
    // One form for a plain message; for a counted one the forms for 1, for 2 to 4, and the rest.
    const char* forms[3];
};

} // namespace morvex::wordlist
