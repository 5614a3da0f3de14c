// The messages in Czech, found in the catalogue compiled in as the program compiles, where there
// is no gettext: the browser edition, whose page speaks Czech throughout.
#include "wordlist/messages.hpp"

namespace morvex::wordlist {

void start_messages(const char*) {}

std::string tr(Message message) {
    return message.czech();
}

std::string tr_n(CountedMessage one, PluralText, unsigned long n) {
    return one.form(n);
}

} // namespace morvex::wordlist
