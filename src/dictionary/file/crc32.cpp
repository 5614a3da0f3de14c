// Bit by bit, with no table: a journal's block is 88 bytes and a link's word list a few
// kilobytes, and the browser edition downloads every byte of code it carries.
#include "dictionary/file/crc32.hpp"

namespace morvex {

std::uint32_t crc32_of(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace morvex
