// base64url's alphabet, six bits a character.
#include "wordlist/base64url.hpp"

#include "wordlist/bit_text.hpp"

namespace morvex::wordlist {

namespace {

// The index in the string is the character's value: 'a' is 26, '0' is 52 and '_' is 63.
constexpr std::string_view ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int BITS = 6;

} // namespace

// The single byte 0xFF becomes "_w": six set bits, then two filled up with four zeros.
std::string base64url_encode(std::string_view bytes) {
    return bits_encode(bytes, ALPHABET, BITS);
}

std::optional<std::string> base64url_decode(std::string_view text) {
    return bits_decode(text, ALPHABET, BITS);
}

} // namespace morvex::wordlist
