// How the page asks for a word list to be read: morvex-dict's reading options by their names, in
// one text "encoding=NAME&separator=NAME&html=html|no-html&header=header|no-header", any of them
// left out or empty where the content is to choose.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "wordlist/tsv_text.hpp"

namespace morvex::web {

// Why the text names no options: a key or a name morvex-dict does not know, in Czech; or nothing,
// with the options it names in `options`. (No std::variant: see link_codec.hpp.)
std::optional<std::string> import_options(std::string_view text, wordlist::ReadOptions& options);

} // namespace morvex::web
