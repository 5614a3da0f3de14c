// A preset looked up by its name among those built in.
#include "wordlist/link_presets.hpp"

namespace morvex::wordlist {

std::optional<std::string_view> link_preset_text(std::string_view id) {
    for (const LinkPresetText& preset : shipped_link_presets())
        if (preset.id == id) return preset.text;
    return std::nullopt;
}

} // namespace morvex::wordlist
