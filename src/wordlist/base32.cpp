// base32 both ways, by hand: five bits a character, no padding.
#include "wordlist/base32.hpp"

#include <cstdint>

namespace morvex::wordlist {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

int quintet(char character) {
    const std::size_t at = ALPHABET.find(character);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The lengths a whole number of bytes leaves over in its last eight characters: 1, 3 and 6
// characters carry no whole byte more than the one before.
bool length_fits(std::size_t size) {
    const std::size_t left = size % 8;
    return left != 1 && left != 3 && left != 6;
}

} // namespace

std::string base32_encode(std::string_view bytes) {
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(byte);
        held += 8;
        while (held >= 5) {
            held -= 5;
            text += ALPHABET[(bits >> held) & 31];
        }
    }
    if (held > 0) text += ALPHABET[(bits << (5 - held)) & 31];
    return text;
}

std::optional<std::string> base32_decode(std::string_view text) {
    if (!length_fits(text.size())) return std::nullopt;
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char character : text) {
        const int value = quintet(character);
        if (value < 0) return std::nullopt;
        bits = (bits << 5) | static_cast<std::uint32_t>(value);
        held += 5;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((bits >> held) & 0xFF);
        }
    }
    if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
    return bytes;
}

} // namespace morvex::wordlist
