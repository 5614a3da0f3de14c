// Text in a URL's fragment: UTF-8 percent-encoded but for the characters RFC 3986 leaves
// unreserved, so that a name with spaces or Czech letters survives being pasted anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvex::wordlist {

std::string percent_encode(std::string_view text);

// The bytes, or nothing for a "%" not followed by two hexadecimal digits.
std::optional<std::string> percent_decode(std::string_view text);

} // namespace morvex::wordlist
