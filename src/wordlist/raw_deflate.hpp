// Raw deflate (RFC 1951, no zlib or gzip wrapping) through zlib, the form the browser's
// CompressionStream("deflate-raw") reads and writes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wordlist/inflation.hpp"

namespace morvex::wordlist {

// The stream, or nothing where zlib fails (for want of memory). A preset dictionary, when there is
// one, is the text the stream's first matches may reach back into, as if it came before.
std::optional<std::string> deflate_raw(std::string_view bytes, std::string_view preset = {});

// Inflates the stream, deflated against the preset, piece by piece, each piece handed to `take`
// as soon as it is out; `take` returns false to stop, so that a stream unpacking to gigabytes is
// never held whole.
Inflation inflate_raw(std::string_view stream, const std::function<bool(std::string_view)>& take,
                      std::string_view preset = {});

} // namespace morvex::wordlist
