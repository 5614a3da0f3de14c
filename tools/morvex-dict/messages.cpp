// gettext's catalogue lookups, and the numbered places filled in.
#include "morvex-dict/messages.hpp"

#include <clocale>
#include <cstdlib>
#include <libintl.h>

namespace morvex::dict {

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

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool place = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
                           pattern[i + 1] <= '9' && pattern[i + 2] == '}';
        const std::size_t k = place ? static_cast<std::size_t>(pattern[i + 1] - '1') : 0;
        if (place && k < values.size()) {
            text += *(values.begin() + k);
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string quoted(std::string_view text) {
    return fill(tr("\"{1}\""), {text});
}

} // namespace morvex::dict
