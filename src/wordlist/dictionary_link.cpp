// The codec's steps with zlib's deflate and inflate between them.
#include "wordlist/dictionary_link.hpp"

#include <optional>

#include "dictionary/file/crc32.hpp"
#include "wordlist/link_presets.hpp"
#include "wordlist/messages.hpp"
#include "wordlist/raw_deflate.hpp"

namespace morvex::wordlist {

bool looks_like_link(std::string_view text) {
    // The name must follow the "#" directly, although value_of would find it in any position.
    return (text.starts_with("https://") || text.starts_with("http://") || text.starts_with('#')) &&
           text.find("#slovnik=") != std::string_view::npos;
}

std::variant<std::string, LinkError> make_dictionary_link(std::string_view site,
                                                          std::string_view name,
                                                          std::string_view tsv,
                                                          std::string_view assignment) {
    const std::string_view preset = link_preset_text(NEWEST_LINK_PRESET).value_or("");
    const std::optional<std::string> deflated = deflate_raw(tsv, preset);
    if (!deflated) return LinkError{tr("zlib could not compress the list: too little memory")};
    std::string link;
    if (std::optional<LinkError> refusal =
            pack_link(site, name, NEWEST_LINK_PRESET, crc32_of(tsv), *deflated, assignment, link))
        return std::move(*refusal);
    return link;
}

std::variant<LinkedDictionary, LinkError> read_dictionary_link(std::string_view link) {
    PackedLink packed;
    if (std::optional<LinkError> refusal = unpack_link(link, packed)) return std::move(*refusal);
    std::string tsv;
    // A version 1 link names no preset; every one a link may name is built in (a test holds it).
    const std::string_view preset = link_preset_text(packed.preset).value_or("");
    // Stopped one piece past the bound, as the page stops its inflation.
    const Inflation ending = inflate_raw(
        packed.deflated,
        [&](std::string_view piece) {
            tsv += piece;
            return tsv.size() <= LINK_BOUNDS.bytes;
        },
        preset);
    if (std::optional<LinkError> refusal = check_unpacked(tsv, ending, packed.tsv_crc))
        return std::move(*refusal);
    return LinkedDictionary{std::move(packed.name), std::move(tsv), std::move(packed.assignment)};
}

} // namespace morvex::wordlist
