// The browser edition's messages, found in the Czech catalogue as the program compiles: the
// program holds the Czech texts alone, not the English they are looked up by, and a message the
// catalogue lacks stops the build instead of showing in English.
#pragma once

#include <string>
#include <string_view>

#include "wordlist/czech_catalogue.hpp"

namespace morvex::wordlist {

// Reached only for a message the catalogue lacks: no constant can call it, so the build stops
// there and names it.
[[noreturn]] void message_missing_from_the_czech_catalogue();

// The catalogue's entry of the message, translated in each of its forms.
consteval const CompiledMessage& catalogued(std::string_view english, bool counted) {
    for (const CompiledMessage& message : CZECH_CATALOGUE)
        if (message.english == english && message.plural.empty() != counted &&
            message.forms[0] != nullptr &&
            (!counted || (message.forms[1] != nullptr && message.forms[2] != nullptr)))
            return message;
    message_missing_from_the_czech_catalogue();
}

// A message that counts nothing, as tr takes it.
class Message {
  public:
    consteval Message(const char* english) : czech_(catalogued(english, false).forms[0]) {}
    const char* czech() const { return czech_; }

  private:
    const char* czech_;
};

// A message that counts, by its form for one, as tr_n takes it.
class CountedMessage {
  public:
    consteval CountedMessage(const char* one) : CountedMessage(catalogued(one, true)) {}
    // Czech counts one, two to four, and five or more apart.
    const char* form(unsigned long n) const {
        return forms_[n == 1 ? 0 : n >= 2 && n <= 4 ? 1 : 2];
    }

  private:
    consteval explicit CountedMessage(const CompiledMessage& message)
        : forms_{message.forms[0], message.forms[1], message.forms[2]} {}

    const char* forms_[3];
};

// The English form for more than one: only checked to be a plural of the catalogue.
struct PluralText {
    consteval PluralText(const char* many) {
        for (const CompiledMessage& message : CZECH_CATALOGUE)
            if (!message.plural.empty() && message.plural == many) return;
        message_missing_from_the_czech_catalogue();
    }
};

// The message in Czech.
std::string tr(Message message);

// The message's form for the count `n`.
std::string tr_n(CountedMessage one, PluralText many, unsigned long n);

} // namespace morvex::wordlist
