// The bits of the bytes taken a character's worth at a time, and back.
#include "wordlist/bit_text.hpp"

#include <cstdint>

namespace morvex::wordlist {

std::string bits_encode(std::string_view bytes, std::string_view alphabet, int bits) {
    const std::uint32_t mask = (1u << bits) - 1;
    std::string text;
    std::uint32_t held_bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        held_bits = (held_bits << 8) | static_cast<unsigned char>(byte);
        held += 8;
        while (held >= bits) {
            held -= bits;
            text += alphabet[(held_bits >> held) & mask];
        }
    }
    if (held > 0) text += alphabet[(held_bits << (bits - held)) & mask];
    return text;
}

std::optional<std::string> bits_decode(std::string_view text, std::string_view alphabet, int bits) {
    std::string bytes;
    std::uint32_t held_bits = 0;
    int held = 0;
    for (const char character : text) {
        const std::size_t value = alphabet.find(character);
        if (value == std::string_view::npos) return std::nullopt;
        held_bits = (held_bits << bits) | static_cast<std::uint32_t>(value);
        held += bits;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>((held_bits >> held) & 0xFF);
        }
    }
    // A whole character left over, or bits set past the last byte: no bytes encode to that.
    if (held >= bits || (held_bits & ((1u << held) - 1)) != 0) return std::nullopt;
    return bytes;
}

} // namespace morvex::wordlist
