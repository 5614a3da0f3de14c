// Bytes as base64url text (RFC 4648 §5, without padding), the alphabet a URL carries unescaped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvex::wordlist {

std::string base64url_encode(std::string_view bytes);

// The bytes, or nothing where bits_decode refuses the text.
std::optional<std::string> base64url_decode(std::string_view text);

} // namespace morvex::wordlist
