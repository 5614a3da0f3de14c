// Fuzzes the reading of a dictionary's link. Nothing it accepts names a dictionary outside its
// folder or inflates beyond what a dictionary's TSV can be, and every accepted link, made anew
// from what it carried, reads back as the same name and word list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "wordlist/dictionary_link.hpp"

using morvex::wordlist::LinkedDictionary;

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view link(reinterpret_cast<const char*>(data), size);
    const auto read = morvex::wordlist::read_dictionary_link(link);
    const auto* linked = std::get_if<LinkedDictionary>(&read);
    if (linked == nullptr) return 0;
    require(!linked->name.empty() && linked->name.front() != '.');
    require(linked->name.find('/') == std::string::npos);
    require(linked->tsv.size() <= morvex::wordlist::MAX_LINK_TSV_BYTES);
    const std::string_view site = link.substr(0, link.find('#'));
    const auto again = morvex::wordlist::make_dictionary_link(site, linked->name, linked->tsv);
    // The same list may compress longer than the link it came in, beyond the bar.
    if (!std::holds_alternative<std::string>(again)) return 0;
    const auto reread = morvex::wordlist::read_dictionary_link(std::get<std::string>(again));
    const auto* same = std::get_if<LinkedDictionary>(&reread);
    require(same != nullptr && same->name == linked->name && same->tsv == linked->tsv);
    return 0;
}
