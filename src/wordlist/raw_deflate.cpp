// zlib's deflate and inflate with a negative window size, which leaves out zlib's own header.
#include "wordlist/raw_deflate.hpp"

#include <zlib.h>

namespace morvex::dict {

namespace {

constexpr int RAW_WINDOW_BITS = -15;
constexpr std::size_t CHUNK = 16384;

Bytef* bytes_of(std::string_view text) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
}

} // namespace

std::string deflate_raw(std::string_view bytes) {
    z_stream stream{};
    // zlib's defaults, as the browsers' CompressionStream has them, so that the page and
    // morvex-dict make the same link for the same dictionary.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, RAW_WINDOW_BITS, 8,
                 Z_DEFAULT_STRATEGY);
    std::string compressed(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = bytes_of(bytes);
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    return compressed;
}

std::optional<std::string> inflate_raw(std::string_view input, std::size_t limit) {
    z_stream stream{};
    if (inflateInit2(&stream, RAW_WINDOW_BITS) != Z_OK) return std::nullopt;
    stream.next_in = bytes_of(input);
    stream.avail_in = static_cast<uInt>(input.size());
    std::string inflated;
    int status = Z_OK;
    while (status == Z_OK && inflated.size() <= limit) {
        const std::size_t had = inflated.size();
        inflated.resize(had + CHUNK);
        stream.next_out = reinterpret_cast<Bytef*>(inflated.data() + had);
        stream.avail_out = static_cast<uInt>(CHUNK);
        status = inflate(&stream, Z_NO_FLUSH);
        inflated.resize(had + CHUNK - stream.avail_out);
        // No progress with input left means the stream ends before its last block does.
        if (status == Z_BUF_ERROR) break;
    }
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0 && inflated.size() <= limit;
    inflateEnd(&stream);
    if (!whole) return std::nullopt;
    return inflated;
}

std::uint32_t crc32_of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes_of(bytes), static_cast<uInt>(bytes.size())));
}

} // namespace morvex::dict
