// No table of character names, for the browser: the whole table weighs more than the whole site
// may, so a refused line names its character by the code point alone ("U+00A0").
#include "wordlist/unicode_names.hpp"

namespace morvex::wordlist::detail {

extern const NameBlock NAME_BLOCKS[] = {{0, 0, ""}};
extern const std::size_t NAME_BLOCK_COUNT = 0;

} // namespace morvex::wordlist::detail
