// Raw deflate (RFC 1951, no zlib or gzip wrapping) through zlib, the form the browser's
// CompressionStream("deflate-raw") reads and writes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morvex::wordlist {

// The stream, or nothing where zlib fails (for want of memory).
std::optional<std::string> deflate_raw(std::string_view bytes);

// How an inflation ended: at the stream's last block, with every byte of it used; stopped by the
// taker; or at a stream that is damaged, cut short or followed by anything.
enum class Inflation { whole, stopped, damaged };

// Inflates the stream piece by piece, each piece handed to `take` as soon as it is out; `take`
// returns false to stop, so that a stream unpacking to gigabytes is never held whole.
Inflation inflate_raw(std::string_view stream, const std::function<bool(std::string_view)>& take);

} // namespace morvex::wordlist
