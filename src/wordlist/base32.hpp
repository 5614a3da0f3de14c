// Bytes as upper-case base32 text (RFC 4648 §6, without padding): every character one a QR code
// carries in its alphanumeric mode, at 5.5 bits a character instead of a byte mode's eight.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvex::wordlist {

std::string base32_encode(std::string_view bytes);

// The bytes, or nothing where bits_decode refuses the text.
std::optional<std::string> base32_decode(std::string_view text);

} // namespace morvex::wordlist
