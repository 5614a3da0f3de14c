// A dictionary's link made and read whole by morvex-dict, with zlib's deflate between the
// codec's steps (link_codec.hpp) and the presets built in (link_presets.hpp).
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "wordlist/link_codec.hpp"

namespace morvex::wordlist {

struct LinkedDictionary {
    std::string name;
    std::string tsv;
    std::string assignment; // the assignment's key (base32), or empty
};

// Whether the text is meant as a link rather than a file's path.
bool looks_like_link(std::string_view text);

// The link to the dictionary on the site (an address ending where the fragment begins), of
// version 2 against the newest preset, making the list the assignment of the key `assignment`
// (base32) where it is not empty; or why there can be none: a name no link carries, a list too
// long for a link.
std::variant<std::string, LinkError> make_dictionary_link(std::string_view site,
                                                          std::string_view name,
                                                          std::string_view tsv,
                                                          std::string_view assignment = {});

// The name, word list and assignment's key a link of either version carries, or why it is refused:
// damaged, cut short, too long, of a later version or against a preset this one does not have,
// naming its dictionary in a way no dictionary is named, or unpacking to more than a word list can
// be, where the unpacking stops. The word list is still outside input, for the reader and its
// refusals.
std::variant<LinkedDictionary, LinkError> read_dictionary_link(std::string_view link);

} // namespace morvex::wordlist
