// The messages in Czech from the catalogue compiled in, where there is no gettext: the browser
// edition, whose page speaks Czech throughout. A message the catalogue lacks stays English.
#include <cstring>

#include "wordlist/compiled_catalogue.hpp"
#include "wordlist/messages.hpp"

namespace morvex::wordlist {

namespace {

const CompiledMessage* translation_of(const char* english) {
    for (std::size_t i = 0; i < COMPILED_CATALOGUE_SIZE; ++i)
        if (std::strcmp(COMPILED_CATALOGUE[i].english, english) == 0) return &COMPILED_CATALOGUE[i];
    return nullptr;
}

// Czech counts one, two to four, and five or more apart.
std::size_t czech_form(unsigned long n) {
    return n == 1 ? 0 : n >= 2 && n <= 4 ? 1 : 2;
}

} // namespace

void start_messages(const char*) {}

std::string tr(const char* english) {
    const CompiledMessage* message = translation_of(english);
    return message != nullptr && message->forms[0] != nullptr ? message->forms[0] : english;
}

std::string tr_n(const char* one, const char* many, unsigned long n) {
    const CompiledMessage* message = translation_of(one);
    const char* form = message != nullptr ? message->forms[czech_form(n)] : nullptr;
    return form != nullptr ? form : n == 1 ? one : many;
}

} // namespace morvex::wordlist
