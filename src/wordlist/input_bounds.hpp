// How much input morvex-dict takes: no more than a dictionary or a word list can be. Input past
// its bound is refused as soon as it goes past, so that a device that never ends, a sparse file of
// gigabytes or a link that unpacks to gigabytes is read no further than one bound's worth.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "dictionary/file/verb_entry.hpp"
#include "wordlist/text_encoding.hpp"

namespace morvex::wordlist {

// The records the program counts, and a remainder shorter than a record, which it ignores.
inline constexpr std::size_t MAX_DICTIONARY_BYTES = MAX_ENTRIES * ENTRY_SIZE + ENTRY_SIZE - 1;

// A word list's bounds, in bytes as they are read, before any decoding.
struct TextBounds {
    std::size_t bytes;
    std::size_t lines;
    std::size_t line_bytes; // without the line end
};

// A full dictionary's entries and as many lines again for headers, comments and blank lines, so
// that a list with a blank line after every entry fits. A line of 64 KiB is 200 times the longest
// one export writes: room for a spreadsheet row ending in the separators of all its 16384
// columns, or for a flashcard export's markup around every form. In all 64 MiB: 1 KiB a line for
// a full dictionary, several times what markup in every field comes to.
inline constexpr TextBounds WORD_LIST_BOUNDS{64 * 1024 * 1024, 2 * MAX_ENTRIES, 64 * 1024};

// Where an input first went past its bounds.
struct Overrun {
    enum class Bound { none, bytes, lines, line_bytes };
    Bound bound = Bound::none;
    std::size_t line = 0; // the line too long, from 1
};

// The lines of a word list counted and measured piece by piece as it is read. A line ends with a
// line feed, a carriage return or both; in UTF-16 text, which a byte order mark or the encoding
// the user names shows, these are two-byte code units, and no byte of a letter ends a line.
class TextMeasure {
  public:
    TextMeasure(const TextBounds& bounds, std::optional<Encoding> forced);

    // False once the bytes taken so far go past a bound, and for every piece after that.
    bool take(std::string_view piece);
    const Overrun& overrun() const { return overrun_; }

  private:
    bool take_byte(unsigned char byte);
    bool take_unit(char32_t code, std::size_t size);
    bool past(Overrun::Bound bound);

    TextBounds bounds_;
    std::optional<Encoding> forced_;
    std::size_t unit_bytes_ = 0; // 1, 2 for UTF-16, 0 until the first two bytes tell
    bool big_endian_ = false;
    std::string held_; // the first bytes until they tell, or the first half of a code unit
    std::size_t bytes_ = 0;
    std::size_t lines_ = 0;
    std::size_t line_bytes_ = 0;
    bool in_line_ = false;
    bool after_carriage_return_ = false;
    Overrun overrun_;
};

// "LABEL: ..." or "LABEL:LINE: ...", saying which of the bounds the word list went past.
std::string word_list_overrun(std::string_view label, const Overrun& overrun,
                              const TextBounds& bounds);

} // namespace morvex::wordlist
