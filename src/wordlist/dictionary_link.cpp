// The link's fragment put together and taken apart, every part of it checked before the next.
#include "wordlist/dictionary_link.hpp"

#include <cstdint>
#include <optional>

#include "console/utf8.hpp"
#include "dictionary/file/crc32.hpp"
#include "wordlist/base64url.hpp"
#include "wordlist/input_bounds.hpp"
#include "wordlist/messages.hpp"
#include "wordlist/percent_text.hpp"
#include "wordlist/raw_deflate.hpp"

namespace morvex::wordlist {

namespace {

constexpr std::string_view NAME_KEY = "slovnik=";
constexpr std::string_view DATA_KEY = "v1=";
constexpr std::size_t CHECKSUM_BYTES = 4;

std::string checksum_bytes(std::uint32_t crc) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xFF);
    return bytes;
}

std::uint32_t checksum_value(std::string_view bytes) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < CHECKSUM_BYTES; ++i)
        crc = (crc << 8) | static_cast<unsigned char>(bytes[i]);
    return crc;
}

// A name as a dictionary's file may be called on any system the class has: no folder, no hidden
// file, nothing invisible, nothing a file manager or a page would take for something else.
constexpr std::u32string_view NOT_IN_NAMES = U"/\\:*?\"<>|";

bool name_fits(std::string_view name) {
    if (name.empty() || name.size() > MAX_LINK_NAME_BYTES || name.front() == '.') return false;
    while (!name.empty()) {
        char32_t code = 0;
        const std::size_t length = decode_utf8_char(name, code);
        if (length == 0 || code < 0x20 || (code >= 0x7F && code < 0xA0) ||
            NOT_IN_NAMES.find(code) != std::u32string_view::npos)
            return false;
        name.remove_prefix(length);
    }
    return true;
}

LinkError damaged() {
    return {tr("the link is damaged or cut short: ask for it again, whole")};
}

// A link's word list is read as a file's is, but that it can be no longer than a dictionary's.
constexpr TextBounds LINK_BOUNDS{MAX_LINK_TSV_BYTES, WORD_LIST_BOUNDS.lines,
                                 WORD_LIST_BOUNDS.line_bytes};

// A link unpacking to more than a word list can be, which no link of morvex's ever does.
LinkError unpacked_past() {
    return {
        fill(tr("the link unpacks to more than a word list can be, at most {1} lines of at most "
                "{2} bytes and {3} bytes in all: no morvex makes such a link; ask for one made "
                "by morvex-dict link"),
             {std::to_string(LINK_BOUNDS.lines), std::to_string(LINK_BOUNDS.line_bytes),
              std::to_string(LINK_BOUNDS.bytes)})};
}

// The fragment's value for the key, with the fragment's parts split at "&".
std::optional<std::string_view> value_of(std::string_view fragment, std::string_view key) {
    while (!fragment.empty()) {
        const std::size_t end = fragment.find('&');
        const std::string_view part = fragment.substr(0, end);
        if (part.starts_with(key)) return part.substr(key.size());
        if (end == std::string_view::npos) break;
        fragment.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::variant<std::string, LinkError> name_in(std::string_view fragment) {
    const std::optional<std::string_view> encoded = value_of(fragment, NAME_KEY);
    if (!encoded) return damaged();
    std::optional<std::string> name = percent_decode(*encoded);
    if (!name || !name_fits(*name))
        return LinkError{tr("the link names its dictionary as no dictionary is named")};
    return std::move(*name);
}

std::variant<std::string, LinkError> tsv_in(std::string_view fragment) {
    const std::optional<std::string_view> data = value_of(fragment, DATA_KEY);
    if (!data) {
        if (fragment.find("&v") != std::string_view::npos)
            return LinkError{tr("the link was made by a later morvex: this one reads links "
                                "of version 1")};
        return damaged();
    }
    const std::optional<std::string> bytes = base64url_decode(*data);
    if (!bytes || bytes->size() <= CHECKSUM_BYTES) return damaged();
    std::string tsv;
    TextMeasure measure(LINK_BOUNDS, std::nullopt);
    const Inflation end =
        inflate_raw(std::string_view(*bytes).substr(CHECKSUM_BYTES), [&](std::string_view piece) {
            if (!measure.take(piece)) return false;
            tsv += piece;
            return true;
        });
    if (end == Inflation::stopped) return unpacked_past();
    if (end == Inflation::damaged || crc32_of(tsv) != checksum_value(*bytes)) return damaged();
    return tsv;
}

} // namespace

bool looks_like_link(std::string_view text) {
    return (text.starts_with("https://") || text.starts_with("http://") || text.starts_with('#')) &&
           text.find("#slovnik=") != std::string_view::npos;
}

std::variant<std::string, LinkError>
make_dictionary_link(std::string_view site, std::string_view name, std::string_view tsv) {
    if (!name_fits(name))
        return LinkError{fill(tr("{1} cannot be named in a link: a link's name holds up to {2} "
                                 "bytes, none of / \\ : * ? \" < > | nor control characters, and "
                                 "starts with no dot"),
                              {quoted(name), std::to_string(MAX_LINK_NAME_BYTES)})};
    const std::optional<std::string> deflated = deflate_raw(tsv);
    if (!deflated) return LinkError{tr("zlib could not compress the list: too little memory")};
    const std::string data = checksum_bytes(crc32_of(tsv)) + *deflated;
    std::string link(site);
    link.append("#").append(NAME_KEY).append(percent_encode(name));
    link.append("&").append(DATA_KEY).append(base64url_encode(data));
    if (link.size() > MAX_LINK_CHARS)
        return LinkError{fill(tr("the link would be {1} characters long, and chat programs and "
                                 "browsers carry links whole up to {2}: split the list"),
                              {std::to_string(link.size()), std::to_string(MAX_LINK_CHARS)})};
    return link;
}

std::variant<LinkedDictionary, LinkError> read_dictionary_link(std::string_view link) {
    if (link.size() > MAX_LINK_CHARS)
        return LinkError{fill(tr("the link is {1} characters long, longer than any morvex "
                                 "makes ({2} at most)"),
                              {std::to_string(link.size()), std::to_string(MAX_LINK_CHARS)})};
    const std::size_t hash = link.find('#');
    if (hash == std::string_view::npos) return damaged();
    const std::string_view fragment = link.substr(hash + 1);
    auto name = name_in(fragment);
    if (auto* error = std::get_if<LinkError>(&name)) return std::move(*error);
    auto tsv = tsv_in(fragment);
    if (auto* error = std::get_if<LinkError>(&tsv)) return std::move(*error);
    return LinkedDictionary{std::move(std::get<std::string>(name)),
                            std::move(std::get<std::string>(tsv))};
}

} // namespace morvex::wordlist
