// The texts of the presets links of version 2 deflate against (LINK_PRESETS in link_codec.hpp),
// built into morvex-dict from their frozen copies in data/presets/, so that it makes and reads
// links wherever it was installed or copied to. The page fetches them from the site instead.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace morvex::wordlist {

struct LinkPresetText {
    std::string_view id;
    std::string_view text;
};

// Every preset data/presets/ held when morvex-dict was built.
std::span<const LinkPresetText> shipped_link_presets();

// The text of the preset named `id`, or nothing for one this build does not carry.
std::optional<std::string_view> link_preset_text(std::string_view id);

} // namespace morvex::wordlist
