// UTF-8 encoding of single characters, and the runtime conversions between UTF-8 and CP852.
#pragma once

#include <string>
#include <string_view>

namespace morvex {

void append_utf8(std::string& out, char32_t code);

// Decodes the first character strictly (no overlong forms, no surrogates). Returns the bytes it
// takes, or 0 when the text does not start with a whole valid character.
std::size_t decode_utf8_char(std::string_view text, char32_t& code);

// CP852 bytes as their glyphs in UTF-8 (control bytes become their PC glyphs).
std::string cp852_to_utf8(std::string_view cp852);

// UTF-8 text as CP852 bytes; false when a character is not valid UTF-8 or code page 852 lacks it.
// Control characters below 32 pass through as themselves.
bool utf8_to_cp852(std::string_view utf8, std::string& cp852);

} // namespace morvex
