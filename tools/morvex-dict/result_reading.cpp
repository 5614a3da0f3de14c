// The result's bytes read field by field; anything short, long, non-canonical or out of range is
// damaged, so that an edit never reads as another result.
#include "morvex-dict/result_reading.hpp"

#include <algorithm>
#include <nettle/hmac.h>

#include "dictionary/file/crc32.hpp"
#include "wordlist/base64url.hpp"

namespace morvex::dict {

namespace {

constexpr std::string_view PREFIX = "#vysledek=";
constexpr std::uint8_t FORMAT = 1;
constexpr unsigned KINDS = 5;
constexpr std::uint8_t HAS_MAC = 0x80;
// Counted in UTF-8 bytes, not characters.
constexpr std::size_t NAME_BYTES = 255;
// 2026-01-01 00:00 UTC.
constexpr std::time_t EPOCH = 1767225600;
// Two bits of the flags choose the way, so a fourth value can arrive; read_missed refuses it.
enum MissedWay : unsigned { gaps = 0, right_gaps = 1, bitmap = 2 };

// Thrown from any depth of the reading and caught in read_result, so it does not leave this file.
// It carries nothing, as the refusal gives no detail.
struct Damaged {};

// A cursor over bytes it does not own, which must outlive it. Each read checks the bounds before
// it moves on, so running short throws instead of reading past the end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t byte() {
        if (at_ >= bytes_.size()) throw Damaged{};
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }

    // Highest byte first: 00 00 01 02 is 258.
    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k) value = (value << 8) | byte();
        return value;
    }

    // Seven bits a byte, lowest first, a set high bit meaning that more follow: AC 02 is 44 + 2 *
    // 128 = 300. A fifth byte is refused, which keeps values below 2^28 and the shifts within the
    // type.
    unsigned number() {
        unsigned value = 0;
        for (unsigned shift = 0;; shift += 7) {
            if (shift > 21) throw Damaged{};
            const std::uint8_t next = byte();
            value |= static_cast<unsigned>(next & 0x7f) << shift;
            if ((next & 0x80) == 0) return value;
        }
    }

    std::string text() {
        const unsigned length = number();
        if (length > NAME_BYTES || at_ + length > bytes_.size()) throw Damaged{};
        std::string taken(bytes_.substr(at_, length));
        at_ += length;
        return taken;
    }

    std::size_t at() const { return at_; }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Reads how many places follow, then for each the number of places skipped since the last one. The
// skips 2, 0, 3 give places 3, 4, 8. Adding 1 each time makes the places strictly ascending,
// without duplicates, and the check against the count keeps the sum from growing without bound.
std::vector<unsigned> read_gaps(Reader& reader, unsigned count) {
    std::vector<unsigned> places;
    unsigned last = 0;
    for (unsigned left = reader.number(); left > 0; --left) {
        last += reader.number() + 1;
        if (last > count) throw Damaged{};
        places.push_back(last);
    }
    return places;
}

std::vector<unsigned> read_missed(Reader& reader, unsigned way, unsigned count) {
    if (way == gaps) return read_gaps(reader, count);
    std::vector<unsigned> missed;
    if (way == right_gaps) {
        // Here the places answered right are listed and the missed ones are the rest: with a count
        // of 5 and 1, 3, 4 right, 2 and 5 are missed. The binary search relies on the ascending
        // order read_gaps gives.
        const std::vector<unsigned> right = read_gaps(reader, count);
        for (unsigned place = 1; place <= count; ++place)
            if (!std::binary_search(right.begin(), right.end(), place)) missed.push_back(place);
        return missed;
    }
    if (way != bitmap) throw Damaged{};
    // The lowest bit is the first place of its eight. A count of 10 takes two bytes, with places 9
    // and 10 in bits 0 and 1 of the second; a set bit beyond them is damage.
    for (unsigned place = 1; place <= count; place += 8) {
        const std::uint8_t bits = reader.byte();
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((bits & (1u << bit)) == 0) continue;
            if (place + bit > count) throw Damaged{};
            missed.push_back(place + bit);
        }
    }
    return missed;
}

// Whether the text is UTF-8 that a TextDecoder reading it fatally accepts.
bool is_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[at]);
        // Length 0 marks a byte that cannot start a character: a continuation byte, or C0 and C1,
        // which could only begin overlong forms.
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xf0 ? 4
                                   : lead >= 0xe0 ? 3
                                   : lead >= 0xc2 ? 2
                                                  : 0;
        if (length == 0 || lead > 0xf4 || at + length > text.size()) return false;
        std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[at + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        // The smallest code each length may hold, indexed by the length. E0 80 80 decodes to 0,
        // below 0x800, and is refused as overlong; surrogates are refused too.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        at += length;
    }
    return true;
}

ReadResult read_body(std::string_view body) {
    Reader reader(body);
    // The format byte, which read_result has already checked.
    reader.byte();
    // Bits 0 to 3 are the kind, 4 and 5 the way the missed places are written, 6 must be clear and
    // 7 says a MAC follows. 0x92 is kind 2, right_gaps, with a MAC.
    const std::uint8_t flags = reader.byte();
    ReadResult read;
    PupilResult& result = read.result;
    result.kind = flags & 0x0f;
    if (result.kind >= KINDS || (flags & 0x40) != 0) throw Damaged{};
    // The date is in whole minutes since EPOCH: 1440 is one day later, 2026-01-02 00:00 UTC.
    result.date = EPOCH + static_cast<std::time_t>(reader.word()) * 60;
    result.crc = reader.word();
    result.count = reader.number();
    result.right = reader.number();
    result.wrong = reader.number();
    result.missed = read_missed(reader, (flags >> 4) & 3, result.count);
    result.pupil = reader.text();
    result.list = reader.text();
    if (!is_utf8(result.pupil) || !is_utf8(result.list)) throw Damaged{};
    const std::size_t signed_end = reader.at();
    const bool has_mac = (flags & HAS_MAC) != 0;
    // The fields and the MAC must fill the body exactly; a byte left over is damage just as a
    // missing one is.
    if (signed_end + (has_mac ? RESULT_MAC_SIZE : 0) != body.size()) throw Damaged{};
    if (result.missed.size() > result.wrong) throw Damaged{};
    // Everything from the format byte to the end of the list's name, without the MAC itself. It is
    // copied because the body is a view of a string that ends with read_result.
    read.signed_bytes = std::string(body.substr(0, signed_end));
    if (has_mac) {
        read.mac.emplace();
        std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(signed_end), RESULT_MAC_SIZE,
                    read.mac->begin());
    }
    return read;
}

} // namespace

std::variant<ReadResult, ResultRefusal> read_result(std::string_view link) {
    // Searching for the prefix accepts a whole link as well as the text from its "#".
    const std::size_t at = link.find(PREFIX);
    if (at == std::string_view::npos) return ResultRefusal::damaged;
    std::string_view text = link.substr(at + PREFIX.size());
    // Blanks and a carriage return may trail a link taken from a line of text; left on, they would
    // fail the comparison with the encoded form below.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    const std::optional<std::string> bytes = wordlist::base64url_decode(text);
    // A last character whose spare bits are not zero is no text the page writes.
    if (!bytes || bytes->size() < 3 || wordlist::base64url_encode(*bytes) != text)
        return ResultRefusal::damaged;
    // At least three bytes got this far, so the body before the two check bytes is never empty and
    // body[0] below exists.
    const std::string_view body = std::string_view(*bytes).substr(0, bytes->size() - 2);
    // The check is the low 16 bits of the body's CRC-32, high byte first. The casts to unsigned
    // bytes keep a char above 0x7f from being sign-extended.
    const auto check =
        static_cast<unsigned>(static_cast<std::uint8_t>((*bytes)[bytes->size() - 2]) << 8 |
                              static_cast<std::uint8_t>(bytes->back()));
    // Tested before the format, so that later_format is said only of a text whose check holds, not
    // of one whose first byte was garbled.
    if ((crc32_of(body) & 0xffff) != check) return ResultRefusal::damaged;
    const auto format = static_cast<std::uint8_t>(body[0]);
    if (format != FORMAT)
        return format > FORMAT ? ResultRefusal::later_format : ResultRefusal::damaged;
    try {
        return read_body(body);
    } catch (const Damaged&) {
        return ResultRefusal::damaged;
    }
}

// False both for a result without a MAC and for one that no key matches; a caller that must tell
// them apart looks at read.mac. With no keys it is false too.
bool mac_holds(const ReadResult& read, const std::vector<std::string>& keys) {
    if (!read.mac) return false;
    for (const std::string& key : keys) {
        hmac_sha256_ctx context;
        hmac_sha256_set_key(&context, key.size(),
                            reinterpret_cast<const std::uint8_t*>(key.data()));
        hmac_sha256_update(&context, read.signed_bytes.size(),
                           reinterpret_cast<const std::uint8_t*>(read.signed_bytes.data()));
        std::array<std::uint8_t, RESULT_MAC_SIZE> mac{};
        // Asked for fewer bytes than a full digest, nettle writes the first ones, which is the
        // shortened form the link carries.
        hmac_sha256_digest(&context, mac.size(), mac.data());
        if (mac == *read.mac) return true;
    }
    return false;
}

} // namespace morvex::dict
