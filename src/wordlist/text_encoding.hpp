// The encodings a teacher's word list comes in, told apart by the bytes, and the text decoded to
// UTF-8: UTF-8 with or without a byte order mark, UTF-16 with one (a spreadsheet's "Unicode
// text"), and the two Czech code pages of older Windows and Unix programs.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvex::wordlist {

// What cannot be stored, or what was read in a way worth saying: at `line` (0 for the file as a
// whole) and, when the message is about one character, at its `column` (1 for the first
// character of the line, 0 for none).
struct TsvProblem {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message;
};

enum class Encoding { utf8, utf16, utf16le, utf16be, windows1250, iso8859_2 };

// The encoding an --encoding value names ("utf-8", "cp1250", "latin2", ...), case ignored.
std::optional<Encoding> encoding_named(std::string_view name);

// The names the --encoding option takes, for its message.
std::string_view encoding_choices();

// The encoding's name as the messages give it: "UTF-8", "Windows-1250", ...
std::string_view encoding_label(Encoding encoding);

struct DecodedText {
    // Valid UTF-8 without a byte order mark; empty when there are problems.
    std::string utf8;
    Encoding encoding = Encoding::utf8;
    std::vector<TsvProblem> problems;
};

// The bytes decoded as `forced` says, or as their content shows: a byte order mark names the
// encoding; valid UTF-8 is UTF-8; anything else is the Czech code page it reads as Czech text in.
// A problem names the first place that cannot be decoded and what to do about it.
DecodedText decode_text(std::string_view bytes, std::optional<Encoding> forced = std::nullopt);

// Whether the character is one of the letters with diacritics of the Czech alphabet.
bool is_czech_letter(char32_t code);

namespace detail {

// The code points of the bytes 0x80 to 0xFF of each Czech code page, 0 where a byte is none.
extern const std::array<char32_t, 128> WINDOWS_1250_UPPER;
extern const std::array<char32_t, 128> ISO_8859_2_UPPER;

} // namespace detail

} // namespace morvex::wordlist
