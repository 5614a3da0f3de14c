// Bytes as text of a fixed number of bits a character, most significant first and without
// padding, as base64url and base32 write them (RFC 4648): one loop for both, which the page's
// download carries once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvex::wordlist {

// `alphabet` holds 2^bits characters.
std::string bits_encode(std::string_view bytes, std::string_view alphabet, int bits);

// The bytes, or nothing for a character outside the alphabet, a length no encoding has, or
// padding bits that are not zero: only the text bits_encode makes decodes, so that a character
// changed in the last place is a damaged text, not another one.
std::optional<std::string> bits_decode(std::string_view text, std::string_view alphabet, int bits);

} // namespace morvex::wordlist
