// The link's fragment put together and taken apart, every part of it checked before the next.
#include "wordlist/link_codec.hpp"

#include "console/utf8.hpp"
#include "dictionary/file/crc32.hpp"
#include "wordlist/base32.hpp"
#include "wordlist/base64url.hpp"
#include "wordlist/messages.hpp"
#include "wordlist/percent_text.hpp"

namespace morvex::wordlist {

namespace {

constexpr std::string_view NAME_KEY = "slovnik=";
constexpr std::string_view V1_KEY = "v1=";
constexpr std::string_view V2_KEY = "v2=";
constexpr std::string_view ASSIGNMENT_KEY = "ukol=";
constexpr char PRESET_END = '.';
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

// The name the fragment carries, or why it carries none a dictionary may have.
std::optional<LinkError> name_in(std::string_view fragment, std::string& name) {
    const std::optional<std::string_view> encoded = value_of(fragment, NAME_KEY);
    if (!encoded) return damaged();
    std::optional<std::string> decoded = percent_decode(*encoded);
    if (!decoded || !name_fits(*decoded))
        return LinkError{tr("the link names its dictionary as no dictionary is named")};
    name = std::move(*decoded);
    return std::nullopt;
}

bool is_known_preset(std::string_view preset) {
    for (const std::string_view known : LINK_PRESETS)
        if (preset == known) return true;
    return false;
}

// The CRC-32 and the stream behind it, or why they are not there.
std::optional<LinkError> checked_bytes(std::optional<std::string>&& decoded, std::string& bytes) {
    if (!decoded || decoded->size() <= CHECKSUM_BYTES) return damaged();
    bytes = std::move(*decoded);
    return std::nullopt;
}

// Version 2's data: the preset, known to this version, and base32 behind it.
std::optional<LinkError> v2_data_in(std::string_view data, std::string& preset,
                                    std::string& bytes) {
    const std::size_t end = data.find(PRESET_END);
    if (end == std::string_view::npos) return damaged();
    if (!is_known_preset(data.substr(0, end)))
        return LinkError{tr("the link names a word list only a later morvex has")};
    preset = data.substr(0, end);
    return checked_bytes(base32_decode(data.substr(end + 1)), bytes);
}

std::optional<LinkError> data_in(std::string_view fragment, std::string& preset,
                                 std::string& bytes) {
    if (const std::optional<std::string_view> data = value_of(fragment, V2_KEY))
        return v2_data_in(*data, preset, bytes);
    if (const std::optional<std::string_view> data = value_of(fragment, V1_KEY))
        return checked_bytes(base64url_decode(*data), bytes);
    if (fragment.find("&v") != std::string_view::npos)
        return LinkError{tr("the link was made by a later morvex")};
    return damaged();
}

// The assignment's key the fragment carries, if any; a key that is none is a damaged link's.
std::optional<LinkError> assignment_in(std::string_view fragment, std::string& assignment) {
    const std::optional<std::string_view> key = value_of(fragment, ASSIGNMENT_KEY);
    if (!key) return std::nullopt;
    if (!is_assignment_key(*key)) return damaged();
    assignment = *key;
    return std::nullopt;
}

} // namespace

bool is_assignment_key(std::string_view text) {
    const std::optional<std::string> bytes = base32_decode(text);
    return bytes && bytes->size() == ASSIGNMENT_KEY_BYTES;
}

std::optional<LinkError> pack_link(std::string_view site, std::string_view name,
                                   std::string_view preset, std::uint32_t tsv_crc,
                                   std::string_view deflated, std::string_view assignment,
                                   std::string& link) {
    if (!name_fits(name))
        return LinkError{fill(tr("{1} cannot be named in a link: a link's name holds up to {2} "
                                 "bytes, none of / \\ : * ? \" < > | nor control characters, and "
                                 "starts with no dot"),
                              {quoted(name), std::to_string(MAX_LINK_NAME_BYTES)})};
    link = site;
    link.append("#").append(NAME_KEY).append(percent_encode(name));
    if (!assignment.empty()) link.append("&").append(ASSIGNMENT_KEY).append(assignment);
    link.append("&").append(V2_KEY).append(preset) += PRESET_END;
    link.append(base32_encode(checksum_bytes(tsv_crc).append(deflated)));
    if (link.size() > MAX_LINK_CHARS)
        return LinkError{fill(tr("the link would be {1} characters long, and chat programs and "
                                 "browsers carry links whole up to {2}: split the list"),
                              {std::to_string(link.size()), std::to_string(MAX_LINK_CHARS)})};
    return std::nullopt;
}

std::optional<LinkError> unpack_link(std::string_view link, PackedLink& packed) {
    if (link.size() > MAX_LINK_CHARS)
        return LinkError{fill(tr("the link is {1} characters long, longer than any morvex "
                                 "makes ({2} at most)"),
                              {std::to_string(link.size()), std::to_string(MAX_LINK_CHARS)})};
    const std::size_t hash = link.find('#');
    if (hash == std::string_view::npos) return damaged();
    const std::string_view fragment = link.substr(hash + 1);
    std::string name, preset, bytes, assignment;
    if (std::optional<LinkError> refusal = name_in(fragment, name)) return refusal;
    if (std::optional<LinkError> refusal = data_in(fragment, preset, bytes)) return refusal;
    if (std::optional<LinkError> refusal = assignment_in(fragment, assignment)) return refusal;
    packed = {std::move(name), std::move(preset), checksum_value(bytes),
              bytes.substr(CHECKSUM_BYTES), std::move(assignment)};
    return std::nullopt;
}

std::size_t link_data_offset(std::string_view link) {
    const std::size_t key = link.rfind(std::string("&").append(V2_KEY));
    return key == std::string_view::npos ? link.size() : key + 1 + V2_KEY.size();
}

std::optional<LinkError> check_unpacked(std::string_view tsv, Inflation ending,
                                        std::uint32_t tsv_crc) {
    // The bounds first: a stream is inflated no further than a bound's worth, so whatever became
    // of the rest of it, a list already past a bound is refused for that.
    TextMeasure measure(LINK_BOUNDS, std::nullopt);
    if (ending == Inflation::stopped || !measure.take(tsv)) return unpacked_past();
    if (ending == Inflation::damaged || crc32_of(tsv) != tsv_crc) return damaged();
    return std::nullopt;
}

} // namespace morvex::wordlist
