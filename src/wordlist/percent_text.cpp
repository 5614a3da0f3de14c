// Percent-encoding both ways, byte by byte.
#include "wordlist/percent_text.hpp"

namespace morvex::wordlist {

namespace {

constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";

bool unreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// Takes either case, though percent_encode writes upper case only; -1 marks any other character.
int hex_value(char digit) {
    const std::size_t at = HEX_DIGITS.find(
        digit >= 'a' && digit <= 'f' ? static_cast<char>(digit - 'a' + 'A') : digit);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

std::string percent_encode(std::string_view text) {
    std::string encoded;
    for (const char character : text) {
        // Unsigned, since a negative char would make the shift below index outside HEX_DIGITS;
        // 0xC5 gives "%C5".
        const auto byte = static_cast<unsigned char>(character);
        if (unreserved(byte)) {
            encoded += character;
        } else {
            encoded += '%';
            encoded += HEX_DIGITS[byte >> 4];
            encoded += HEX_DIGITS[byte & 15];
        }
    }
    return encoded;
}

// A plus sign stays a plus, and the decoded bytes are not checked to be UTF-8.
std::optional<std::string> percent_decode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // The bound keeps both digits inside the text, so "%4" at the end is refused; a failed
        // high digit leaves low at -1, so the one test below covers both.
        const int high = i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_value(text[i + 2]) : -1;
        if (low < 0) return std::nullopt;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

} // namespace morvex::wordlist
