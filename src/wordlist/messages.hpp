// The tool's messages in the language of the user's locale, through gettext: the English text
// is the message id, and the numbered places {1}, {2}, ... let a translation order the values
// as its grammar needs. The browser edition, without gettext, finds its Czech as it compiles.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#ifdef MORVEX_COMPILED_CATALOGUE
#include "wordlist/compiled_messages.hpp"
#endif

namespace morvex::wordlist {

inline constexpr const char* TEXT_DOMAIN = "morvex-dict";

// The environment variable that points the catalogues elsewhere than where they are installed,
// as the tests do at the build tree's.
inline constexpr const char* LOCALE_DIR_VARIABLE = "MORVEX_DICT_LOCALEDIR";

// Takes the user's locale and the catalogue directory; the messages stay English without it.
void start_messages(const char* installed_locale_dir);

#ifndef MORVEX_COMPILED_CATALOGUE
// A message as gettext looks it up while the tool runs: its English text.
using Message = const char*;

// The message in the user's language.
std::string tr(const char* english);

// The message's form for the count `n`: Czech has three.
std::string tr_n(const char* one, const char* many, unsigned long n);
#endif

// Marks an English text for the catalogue where it is translated later, by tr.
constexpr Message untranslated(Message english) {
    return english;
}

// The pattern with each {k} replaced by the k-th value.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// The value in upper-case hexadecimal digits, at least `digits` of them, as messages name bytes
// and code points.
std::string hex(unsigned long value, std::size_t digits);

// The text between quotes, as the messages show a form or a file's word.
std::string quoted(std::string_view text);

} // namespace morvex::wordlist
