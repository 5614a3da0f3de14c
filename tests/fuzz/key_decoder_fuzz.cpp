// Fuzzes the decoding of terminal bytes: arbitrary bytes in arbitrary reads, with escape-delay
// timeouts between them, must give only well-formed PC keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "console/terminal/key_decoder.hpp"

namespace {

const std::set<std::uint8_t>& known_scan_codes() {
    static const std::set<std::uint8_t> codes = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,  71,
                                                 72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvex::KeyDecoder decoder;
    std::vector<morvex::DecodedKey> keys;
    // The first byte of each chunk says how long the chunk is and whether the delay passes after.
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at] & 0x3F, size - at - 1);
        const bool timeout = (data[at] & 0x40) != 0;
        decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at + 1), length), keys);
        if (timeout) decoder.timeout(keys);
        at += length + 1;
    }
    decoder.timeout(keys);
    if (decoder.pending()) std::abort();
    for (const morvex::DecodedKey& key : keys) {
        if (key.kind != morvex::DecodedKey::key) continue;
        if (key.pc_key.character == 0 && known_scan_codes().count(key.pc_key.scan_code) == 0)
            std::abort();
        if (key.pc_key.character != 0 && key.pc_key.scan_code != 0) std::abort();
    }
    return 0;
}
