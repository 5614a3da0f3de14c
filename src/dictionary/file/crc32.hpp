// The CRC-32 of IEEE 802.3, zlib and the PNG (reflected, polynomial 0xEDB88320): the journal's
// block carries one, and so does a dictionary's link, which the page and morvex-dict both check.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvex {

std::uint32_t crc32_of(std::string_view bytes);

} // namespace morvex
