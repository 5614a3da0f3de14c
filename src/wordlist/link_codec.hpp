// A dictionary handed over in a link: its name and its word list, as morvex-dict export writes
// it, in the fragment of the site's address, which a browser never sends to the site's server.
//   <site>#slovnik=<name, percent-encoded UTF-8>&v2=<preset>.<base32 of CRC-32 and raw deflate>
// The deflate of version 2 starts from a preset dictionary, the starter's word list a version of
// morvex shipped, which most lists a teacher hands out are drawn from: 40 of its verbs come to
// some 100 bytes instead of 550. Its data is upper-case base32, which a QR code carries in its
// alphanumeric mode behind the address in its byte mode. Links of version 1, made before,
//   <site>#slovnik=<name>&v1=<base64url of CRC-32 and raw deflate without a preset>
// still read. The CRC-32 of the word list, four bytes big-endian before the deflate stream, makes
// a link that a chat program cut short a damaged one instead of one with fewer verbs.
// A teacher's link may make the list an assignment: "&ukol=<base32 key>" before the data, the
// key random, which the pupils' page signs their results with (the key is no secret from them).
//
// The deflate itself is left to the caller, in three steps around it: morvex-dict deflates with
// zlib, the page with zlib's port pako and inflates with the browser's DecompressionStream, which
// answers only after the program has been suspended, so that the program cannot call it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/file/verb_entry.hpp"
#include "wordlist/inflation.hpp"
#include "wordlist/input_bounds.hpp"

namespace morvex::wordlist {

// Chat programs, mail and every browser carry links this long whole; longer ones some cut.
inline constexpr std::size_t MAX_LINK_CHARS = 4000;

// The longest name a link carries, in bytes of UTF-8.
inline constexpr std::size_t MAX_LINK_NAME_BYTES = 64;

// What the TSV of a whole dictionary can come to: every form 12 characters of three UTF-8
// bytes each, every one quoted and doubled, four a line with tabs and the line feed, and the
// #columns: line. Nothing a link inflates to may be longer.
inline constexpr std::size_t MAX_LINE_BYTES = 4 * (2 + 2 * 12 * 3) + 4;
inline constexpr std::size_t MAX_LINK_TSV_BYTES = MAX_ENTRIES * MAX_LINE_BYTES + 64;

// A link's word list is read as a file's is, but that it can be no longer than a dictionary's.
inline constexpr TextBounds LINK_BOUNDS{MAX_LINK_TSV_BYTES, WORD_LIST_BOUNDS.lines,
                                        WORD_LIST_BOUNDS.line_bytes};

// The presets a link of version 2 deflates against, oldest first, each a frozen copy of the
// starter's TSV as a version of morvex shipped it: data/presets/<id>.tsv, built into morvex-dict
// and on the site as <id>.tsv. Links are made against the newest; none is ever changed or
// dropped, so that a link made by any version opens in every later one.
inline constexpr std::array<std::string_view, 1> LINK_PRESETS{"T1"};
inline constexpr std::string_view NEWEST_LINK_PRESET = LINK_PRESETS.back();

// An assignment's key in bytes: 80 random bits, 16 characters of base32 in the link.
inline constexpr std::size_t ASSIGNMENT_KEY_BYTES = 10;

struct LinkError {
    std::string message;
};

// What a link carries before its stream is inflated.
struct PackedLink {
    std::string name;
    std::string preset; // one of LINK_PRESETS, or empty for a link of version 1
    std::uint32_t tsv_crc = 0;
    std::string deflated;   // the word list's raw deflate
    std::string assignment; // the assignment's key as the link writes it, or empty for none
};

// Each step answers with its refusal, if it has one, and hands what it made through a parameter:
// in the browser build a std::variant's destructor calls through a table, and ASYNCIFY
// instruments every function that may make such a call, at a cost of some hundred bytes of the
// page's download for each.

// Why there can be no link to the dictionary on the site (an address ending where the fragment
// begins): a name no link carries, a list too long for a link; or nothing, with the link made
// from the CRC-32 of the dictionary's word list and its raw deflate against the preset, and the
// assignment's key where `assignment` is not empty (a key, as is_assignment_key holds).
std::optional<LinkError> pack_link(std::string_view site, std::string_view name,
                                   std::string_view preset, std::uint32_t tsv_crc,
                                   std::string_view deflated, std::string_view assignment,
                                   std::string& link);

// Whether the text is an assignment's key as a link writes it.
bool is_assignment_key(std::string_view text);

// Where the link's data begins, behind the address and its keys: the part a QR code carries in
// its alphanumeric mode. The link's length for a link without data.
std::size_t link_data_offset(std::string_view link);

// Why the link is refused before anything is inflated: too long, damaged or cut short where it
// shows without inflating, of a later version or against a preset this version does not have, or
// naming its dictionary in a way no dictionary is named; or nothing, with what it carries in
// `packed`.
std::optional<LinkError> unpack_link(std::string_view link, PackedLink& packed);

// Why what a link's stream inflated to is not the word list the link carries, or nothing when it
// is: unpacking to more than a word list can be, a stream that is damaged, or a CRC-32 that is
// not the link's. The inflater stops as soon as it has more than LINK_BOUNDS.bytes, so that a
// stream unpacking to gigabytes is never held whole. The word list is still outside input, for
// the reader and its refusals.
std::optional<LinkError> check_unpacked(std::string_view tsv, Inflation ending,
                                        std::uint32_t tsv_crc);

} // namespace morvex::wordlist
