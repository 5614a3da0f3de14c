// base64url both ways, by hand: six bits a character, no padding.
#include "wordlist/base64url.hpp"

#include <cstdint>

namespace morvex::wordlist {

namespace {

constexpr std::string_view ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char character) {
    const std::size_t at = ALPHABET.find(character);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

std::string base64url_encode(std::string_view bytes) {
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(byte);
        held += 8;
        while (held >= 6) {
            held -= 6;
            text += ALPHABET[(bits >> held) & 63];
        }
    }
    if (held > 0) text += ALPHABET[(bits << (6 - held)) & 63];
    return text;
}

std::optional<std::string> base64url_decode(std::string_view text) {
    // One character left over carries fewer than eight bits: no byte string encodes to that.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char character : text) {
        const int value = sextet(character);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    return bytes;
}

} // namespace morvex::wordlist
