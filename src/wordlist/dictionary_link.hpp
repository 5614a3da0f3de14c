// A dictionary handed over in a link: its name and its word list, as morvex-dict export writes
// it, in the fragment of the site's address, which a browser never sends to the site's server.
//   <site>#slovnik=<name, percent-encoded UTF-8>&v1=<base64url of CRC-32 and raw deflate>
// The CRC-32 of the word list, four bytes big-endian before the deflate stream, makes a link
// that a chat program cut short a damaged one instead of one with fewer verbs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "dictionary/file/verb_entry.hpp"

namespace morvex::wordlist {

// Chat programs, mail and every browser carry links this long whole; longer ones some cut.
inline constexpr std::size_t MAX_LINK_CHARS = 4000;

// The longest name a link carries, in bytes of UTF-8.
inline constexpr std::size_t MAX_LINK_NAME_BYTES = 64;

// What the TSV of a whole dictionary can come to: every form 12 characters of three UTF-8
// bytes each, every one quoted and doubled, four a line with tabs and the line feed, and the
// #columns: line. Nothing a link inflates to may be longer.
inline constexpr std::size_t MAX_LINE_BYTES = 4 * (2 + 2 * 12 * 3) + 4;
inline constexpr std::size_t MAX_LINK_TSV_BYTES = MAX_ENTRIES * MAX_LINE_BYTES + 64;

struct LinkedDictionary {
    std::string name;
    std::string tsv;
};

struct LinkError {
    std::string message;
};

// Whether the text is meant as a link rather than a file's path.
bool looks_like_link(std::string_view text);

// The link to the dictionary on the site (an address ending where the fragment begins), or why
// there can be none: a name no link carries, a list too long for a link.
std::variant<std::string, LinkError>
make_dictionary_link(std::string_view site, std::string_view name, std::string_view tsv);

// The name and word list a link carries, or why it is refused: damaged, cut short, too long, of
// a later version, naming its dictionary in a way no dictionary is named, or unpacking to more
// than a word list can be, where the unpacking stops. The word list is still outside input, for
// the reader and its refusals.
std::variant<LinkedDictionary, LinkError> read_dictionary_link(std::string_view link);

} // namespace morvex::wordlist
