// The messages through gettext's catalogues, where the tool is installed.
#include "wordlist/messages.hpp"

#include <clocale>
#include <cstdlib>
#include <libintl.h>

namespace morvex::wordlist {

void start_messages(const char* installed_locale_dir) {
    std::setlocale(LC_ALL, "");
    const char* directory = std::getenv(LOCALE_DIR_VARIABLE);
    ::bindtextdomain(TEXT_DOMAIN,
                     directory != nullptr && *directory != '\0' ? directory : installed_locale_dir);
    // Everything the tool prints is UTF-8, as its TSV text is, whatever the locale's own code set.
    ::bind_textdomain_codeset(TEXT_DOMAIN, "UTF-8");
}

std::string tr(const char* english) {
    return ::dgettext(TEXT_DOMAIN, english);
}

std::string tr_n(const char* one, const char* many, unsigned long n) {
    return ::dngettext(TEXT_DOMAIN, one, many, n);
}

} // namespace morvex::wordlist
