// zlib's deflate and inflate with a negative window size, which leaves out zlib's own header.
#include "wordlist/raw_deflate.hpp"

#include <zlib.h>

namespace morvex::wordlist {

namespace {

constexpr int RAW_WINDOW_BITS = -15;
constexpr std::size_t CHUNK = 16384;

Bytef* bytes_of(std::string_view text) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
}

} // namespace

std::optional<std::string> deflate_raw(std::string_view bytes, std::string_view preset) {
    z_stream stream{};
    // zlib's defaults, as the browsers' CompressionStream has them, so that the page and
    // morvex-dict make the same link for the same dictionary.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, RAW_WINDOW_BITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    if (!preset.empty() &&
        deflateSetDictionary(&stream, bytes_of(preset), static_cast<uInt>(preset.size())) != Z_OK) {
        deflateEnd(&stream);
        return std::nullopt;
    }
    std::string compressed(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = bytes_of(bytes);
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    // With deflateBound's room the one call ends the stream; anything else is zlib failing.
    const int status = deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    if (deflateEnd(&stream) != Z_OK || status != Z_STREAM_END) return std::nullopt;
    return compressed;
}

Inflation inflate_raw(std::string_view input, const std::function<bool(std::string_view)>& take,
                      std::string_view preset) {
    z_stream stream{};
    if (inflateInit2(&stream, RAW_WINDOW_BITS) != Z_OK) return Inflation::damaged;
    // A raw stream names no dictionary: it is set before the first byte, as the deflate set it.
    if (!preset.empty() &&
        inflateSetDictionary(&stream, bytes_of(preset), static_cast<uInt>(preset.size())) != Z_OK) {
        inflateEnd(&stream);
        return Inflation::damaged;
    }
    stream.next_in = bytes_of(input);
    stream.avail_in = static_cast<uInt>(input.size());
    char piece[CHUNK];
    int status = Z_OK;
    bool taken = true;
    while (status == Z_OK && taken) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = static_cast<uInt>(CHUNK);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_OK || status == Z_STREAM_END)
            taken = take(std::string_view(piece, CHUNK - stream.avail_out));
    }
    const bool ended = inflateEnd(&stream) == Z_OK;
    if (!taken) return Inflation::stopped;
    // A stream that stops short ends in Z_BUF_ERROR: no progress, though its last block is to come.
    return ended && status == Z_STREAM_END && stream.avail_in == 0 ? Inflation::whole
                                                                   : Inflation::damaged;
}

} // namespace morvex::wordlist
