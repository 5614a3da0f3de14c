// Raw deflate (RFC 1951, no zlib or gzip wrapping) through zlib, the form the browser's
// CompressionStream("deflate-raw") reads and writes, and the CRC-32 both sides check with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvex::dict {

std::string deflate_raw(std::string_view bytes);

// The inflated bytes, or nothing for a stream that is damaged, cut short, followed by anything,
// or that would inflate beyond `limit` bytes.
std::optional<std::string> inflate_raw(std::string_view stream, std::size_t limit);

std::uint32_t crc32_of(std::string_view bytes);

} // namespace morvex::dict
