// The page's link calls over the codec the native edition shares; only the deflate is the page's.
#include "web/web_links.hpp"

#include <emscripten/emscripten.h>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/file/crc32.hpp"
#include "web/page_exchange.hpp"
#include "wordlist/link_codec.hpp"

namespace {

using namespace morvex;

// What the last unpacked link carries besides its stream, for the check of its inflation.
std::string unpacked_name;
std::string unpacked_preset;
std::string unpacked_assignment;
std::uint32_t unpacked_crc = 0;

wordlist::Inflation ending_of(int ending) {
    // 0 means the stream ended whole and 1 that inflation was stopped; every other value,
    // negatives included, counts as damaged.
    if (ending == 0) return wordlist::Inflation::whole;
    return ending == 1 ? wordlist::Inflation::stopped : wordlist::Inflation::damaged;
}

std::string_view text_of(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

// Starts the reading of a link: the compressed stream goes to the output for the page to inflate,
// while name, preset, assignment and checksum stay here for the calls that follow.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_link_unpack(const char* link) {
    wordlist::PackedLink packed;
    std::optional<wordlist::LinkError> refusal = wordlist::unpack_link(text_of(link), packed);
    unpacked_name = std::move(packed.name);
    // The site serves the newest preset as the starter's TSV, which it is (a test holds it).
    unpacked_preset =
        packed.preset == wordlist::NEWEST_LINK_PRESET ? "TuLo" : std::move(packed.preset);
    // These fields are replaced before the refusal is looked at, so a refused link doesn't leave
    // the previous link's values behind.
    unpacked_crc = packed.tsv_crc;
    unpacked_assignment = std::move(packed.assignment);
    if (refusal) return web::refused(std::move(refusal->message));
    web::put_output(std::move(packed.deflated));
    return web::answer("");
}

// The pointer reaches into the kept string, so the page has to copy the text before it unpacks
// another link.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_link_name(void) {
    return unpacked_name.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_link_assignment(void) {
    return unpacked_assignment.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_link_preset(void) {
    return unpacked_preset.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int morvex_link_inflate_limit(void) {
    return static_cast<int>(wordlist::LINK_BOUNDS.bytes);
}

// Expects the inflated text in the input and morvex_link_unpack called before it, since the
// checksum handed on is the one that call kept.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_link_check(int size, int ending) {
    std::optional<wordlist::LinkError> refusal =
        wordlist::check_unpacked(web::page_input(size), ending_of(ending), unpacked_crc);
    if (refusal) return web::refused(std::move(refusal->message));
    web::put_output({});
    return web::answer("");
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* morvex_link_make(const char* site, const char* name,
                                                             const char* assignment, int tsv_size,
                                                             int deflated_size) {
    // The input holds the TSV with its deflated form right behind it: with sizes 100 and 40, the
    // first view is bytes 0 to 99 and the second bytes 100 to 139.
    const std::string_view tsv = web::page_input(tsv_size);
    const std::string_view deflated = web::page_input(tsv_size + deflated_size).substr(tsv.size());
    std::string link;
    // The checksum is taken over the plain TSV, not the deflated bytes, because morvex_link_check
    // is given the text after inflation.
    std::optional<wordlist::LinkError> refusal =
        wordlist::pack_link(text_of(site), text_of(name), wordlist::NEWEST_LINK_PRESET,
                            crc32_of(tsv), deflated, text_of(assignment), link);
    if (refusal) return web::refused(std::move(refusal->message));
    web::put_output(std::move(link));
    return web::answer("");
}
