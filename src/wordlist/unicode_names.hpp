// Characters named the way Unicode names them, so that a message can say which invisible or
// look-alike character it means.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvex::wordlist {

// The character's Unicode name ("NO-BREAK SPACE"), or an empty text for one outside the blocks
// the tool knows or not assigned.
std::string_view unicode_name(char32_t code);

// "U+00A0 NO-BREAK SPACE": the code point, with its name where known.
std::string describe_character(char32_t code);

namespace detail {

// The names of the code points from `first` up to `end`, each ended by a line feed.
struct NameBlock {
    char32_t first;
    char32_t end;
    const char* names;
};

extern const NameBlock NAME_BLOCKS[];
extern const std::size_t NAME_BLOCK_COUNT;

} // namespace detail

} // namespace morvex::wordlist
