// Raw deflate (RFC 1951, no zlib or gzip wrapping) through zlib, the form the browser's
// CompressionStream("deflate-raw") reads and writes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wordlist/inflation.hpp"

namespace morvex::wordlist {

// The stream, or nothing where zlib fails (for want of memory).
std::optional<std::string> deflate_raw(std::string_view bytes);

// Inflates the stream piece by piece, each piece handed to `take` as soon as it is out; `take`
// returns false to stop, so that a stream unpacking to gigabytes is never held whole.
Inflation inflate_raw(std::string_view stream, const std::function<bool(std::string_view)>& take);

} // namespace morvex::wordlist
