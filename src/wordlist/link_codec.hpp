// A dictionary handed over in a link: its name and its word list, as morvex-dict export writes
// it, in the fragment of the site's address, which a browser never sends to the site's server.
//   <site>#slovnik=<name, percent-encoded UTF-8>&v1=<base64url of CRC-32 and raw deflate>
// The CRC-32 of the word list, four bytes big-endian before the deflate stream, makes a link
// that a chat program cut short a damaged one instead of one with fewer verbs.
//
// The deflate itself is left to the caller, in three steps around it: morvex-dict deflates with
// zlib, the page with the browser's CompressionStream, which answers only after the program has
// been suspended, so that the program cannot call it.
#pragma once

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

struct LinkError {
    std::string message;
};

// What a link carries before its stream is inflated.
struct PackedLink {
    std::string name;
    std::uint32_t tsv_crc = 0;
    std::string deflated; // the word list's raw deflate
};

// Each step answers with its refusal, if it has one, and hands what it made through a parameter:
// in the browser build a std::variant's destructor calls through a table, and ASYNCIFY
// instruments every function that may make such a call, at a cost of some hundred bytes of the
// page's download for each.

// Why there can be no link to the dictionary on the site (an address ending where the fragment
// begins): a name no link carries, a list too long for a link; or nothing, with the link made
// from the CRC-32 of the dictionary's word list and the word list's raw deflate.
std::optional<LinkError> pack_link(std::string_view site, std::string_view name,
                                   std::uint32_t tsv_crc, std::string_view deflated,
                                   std::string& link);

// Why the link is refused before anything is inflated: too long, damaged or cut short where it
// shows without inflating, of a later version, or naming its dictionary in a way no dictionary is
// named; or nothing, with what it carries in `packed`.
std::optional<LinkError> unpack_link(std::string_view link, PackedLink& packed);

// Why what a link's stream inflated to is not the word list the link carries, or nothing when it
// is: unpacking to more than a word list can be, a stream that is damaged, or a CRC-32 that is
// not the link's. The inflater stops as soon as it has more than LINK_BOUNDS.bytes, so that a
// stream unpacking to gigabytes is never held whole. The word list is still outside input, for
// the reader and its refusals.
std::optional<LinkError> check_unpacked(std::string_view tsv, Inflation ending,
                                        std::uint32_t tsv_crc);

} // namespace morvex::wordlist
