// UTF-8 in and out of code page 852 at run time; program texts are converted while compiling.
#include "console/utf8.hpp"

#include "console/cp852.hpp"

namespace morvex {

// The lead byte takes the top bits and each following byte six more: U+010D becomes C4 (C0 | 4)
// and 8D (80 | 0D).
void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string cp852_to_utf8(std::string_view cp852) {
    std::string out;
    for (unsigned char byte : cp852) append_utf8(out, CP852_GLYPHS[byte]);
    return out;
}

// The text must not be empty, as its first byte is read at once. Returns the bytes used, or 0 for
// a malformed or cut-off character, when code may hold a partial value.
std::size_t decode_utf8_char(std::string_view text, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // C0 and C1 could only begin overlong forms, and F5 upwards lies beyond U+10FFFF; they get 0,
    // as do stray continuation bytes.
    std::size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || length > text.size()) return 0;
    // Strips the length marker from the lead byte: the mask is 1F for two bytes, 0F for three and
    // 07 for four.
    code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0;
    return length;
}

// On false, cp852 keeps what was converted before the failing character.
bool utf8_to_cp852(std::string_view utf8, std::string& cp852) {
    cp852.clear();
    while (!utf8.empty()) {
        char32_t code = 0;
        const std::size_t used = decode_utf8_char(utf8, code);
        if (used == 0) return false;
        const int byte = code < 0x20 ? static_cast<int>(code) : cp852_from_unicode(code);
        if (byte < 0) return false;
        cp852 += static_cast<char>(byte);
        utf8.remove_prefix(used);
    }
    return true;
}

} // namespace morvex
