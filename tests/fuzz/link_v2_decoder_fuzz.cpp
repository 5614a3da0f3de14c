// Fuzzes the inflation of a link of version 2, its data being the input: the CRC-32 and a stream
// against the preset. morvex-dict's inflate, given the preset as zlib's dictionary, and the page's,
// which puts the preset in a stored block before the stream and inflates without one, accept and
// refuse the same streams and read the same word lists; and every list accepted, linked anew,
// reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "wordlist/base32.hpp"
#include "wordlist/dictionary_link.hpp"
#include "wordlist/link_presets.hpp"
#include "wordlist/raw_deflate.hpp"

using namespace morvex::wordlist;

namespace {

constexpr std::string_view SITE = "https://morvex.test/";

void require(bool holds) {
    if (!holds) std::abort();
}

std::string stored_block(std::string_view preset) {
    const auto size = static_cast<std::uint16_t>(preset.size());
    std::string block{'\0', char(size & 0xFF), char(size >> 8), char(~size & 0xFF),
                      char((~size >> 8) & 0xFF)};
    return block.append(preset);
}

// The word list as the page reads it, or "" with `accepted` false.
std::string read_as_the_page(std::string_view link, bool& accepted) {
    PackedLink packed;
    accepted = false;
    if (unpack_link(link, packed)) return "";
    const std::string_view preset = link_preset_text(packed.preset).value();
    const std::size_t limit = preset.size() + LINK_BOUNDS.bytes;
    std::string tsv;
    const Inflation ending =
        inflate_raw(stored_block(preset) + packed.deflated, [&](std::string_view piece) {
            tsv += piece;
            return tsv.size() <= limit;
        });
    if (ending == Inflation::stopped) tsv.resize(limit + 1);
    tsv.erase(0, std::min(tsv.size(), preset.size()));
    accepted = !check_unpacked(tsv, ending, packed.tsv_crc);
    return tsv;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string link = std::string(SITE) +
                             "#slovnik=a&v2=" + std::string(NEWEST_LINK_PRESET) + "." +
                             base32_encode(bytes);
    const auto read = read_dictionary_link(link);
    const auto* linked = std::get_if<LinkedDictionary>(&read);
    bool page_accepted = false;
    const std::string page_tsv = read_as_the_page(link, page_accepted);
    require(page_accepted == (linked != nullptr));
    if (linked == nullptr) return 0;
    require(page_tsv == linked->tsv);
    require(linked->tsv.size() <= MAX_LINK_TSV_BYTES);
    const auto again = make_dictionary_link(SITE, linked->name, linked->tsv);
    if (!std::holds_alternative<std::string>(again)) return 0;
    const auto reread = read_dictionary_link(std::get<std::string>(again));
    const auto* same = std::get_if<LinkedDictionary>(&reread);
    require(same != nullptr && same->tsv == linked->tsv);
    return 0;
}
