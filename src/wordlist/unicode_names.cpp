// The name of a code point looked up in the generated table of blocks.
#include "wordlist/unicode_names.hpp"

#include "wordlist/messages.hpp"

namespace morvex::wordlist {

std::string_view unicode_name(char32_t code) {
    for (std::size_t k = 0; k < detail::NAME_BLOCK_COUNT; ++k) {
        const detail::NameBlock& block = detail::NAME_BLOCKS[k];
        if (code < block.first || code >= block.end) continue;
        // Messages are rare: walking a block of at most 256 names is cheap enough.
        std::string_view names(block.names);
        for (char32_t skip = code - block.first; skip > 0; --skip)
            names.remove_prefix(names.find('\n') + 1);
        return names.substr(0, names.find('\n'));
    }
    return {};
}

std::string describe_character(char32_t code) {
    std::string described = "U+" + hex(code, 4);
    if (const std::string_view name = unicode_name(code); !name.empty()) {
        described += ' ';
        described += name;
    }
    return described;
}

} // namespace morvex::wordlist
