// A pupil's result link read as the page writes it (src/web/page/result_codec.js): the text after
// "#vysledek=", base64url bytes holding the drill's counts, the places missed, the list's identity,
// an optional MAC and a 16-bit check. The two readers are held to the same links by the page's
// node suite, which runs this one through `morvex-dict results`.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvex::dict {

inline constexpr std::size_t RESULT_MAC_SIZE = 6;

struct PupilResult {
    unsigned kind = 0;
    std::time_t date = 0;
    std::uint32_t crc = 0;
    unsigned count = 0, right = 0, wrong = 0;
    // The places missed, from 1, ascending.
    std::vector<unsigned> missed;
    std::string pupil, list;
};

struct ReadResult {
    PupilResult result;
    std::optional<std::array<std::uint8_t, RESULT_MAC_SIZE>> mac;
    // The bytes the MAC signs.
    std::string signed_bytes;
};

enum class ResultRefusal { damaged, later_format };

// The result a link (or the text from its "#") holds, or why it holds none this reader knows.
std::variant<ReadResult, ResultRefusal> read_result(std::string_view link);

// Whether the MAC read with the result is the first 6 bytes of the HMAC-SHA-256 of its bytes
// under one of the keys.
bool mac_holds(const ReadResult& read, const std::vector<std::string>& keys);

} // namespace morvex::dict
