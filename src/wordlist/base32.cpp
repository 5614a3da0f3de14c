// base32's alphabet, five bits a character.
#include "wordlist/base32.hpp"

#include "wordlist/bit_text.hpp"

namespace morvex::wordlist {

namespace {

// The index in the string is the character's value: 'A' is 0, '2' is 26 and '7' is 31.
constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr int BITS = 5;

} // namespace

// The single byte 0xFF becomes "74": five set bits, then three filled up with zeros.
std::string base32_encode(std::string_view bytes) {
    return bits_encode(bytes, ALPHABET, BITS);
}

std::optional<std::string> base32_decode(std::string_view text) {
    return bits_decode(text, ALPHABET, BITS);
}

} // namespace morvex::wordlist
