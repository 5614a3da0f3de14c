// A terminal that runs an 8-bit character set: the byte it shows for each CP852 cell, its
// line-drawing set where the character set lacks the frames, and the CP852 byte of each byte it
// sends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace morvex {

struct SingleByteCharset {
    struct Glyph {
        char byte = '?';
        bool line_drawing = false; // shown from the terminal's line-drawing set
    };
    std::array<Glyph, 256> output{};
    std::array<std::int16_t, 256> input{}; // the CP852 byte of a typed byte, or -1 for none
    // terminfo's enacs, smacs and rmacs: they are sent only where a glyph needs the set.
    std::string line_drawing_enable;
    std::string line_drawing_on;
    std::string line_drawing_off;
};

// The line-drawing set as terminfo gives it: acsc (pairs of a VT100 line-drawing character and
// the terminal's own for it) and the sequences around it; empty where the terminal has none.
struct LineDrawingSet {
    std::string_view pairs;
    std::string_view enable;
    std::string_view on;
    std::string_view off;
};

// The character set of LC_CTYPE as the environment chooses it, read without changing the
// program's own locale.
struct LocaleCharset {
    std::string name;         // nl_langinfo(CODESET)
    bool single_byte = false; // MB_CUR_MAX is 1
};
LocaleCharset environment_charset();

// The tables for an 8-bit character set named as iconv knows it, or null when the terminal is to
// get UTF-8: the locale's set is UTF-8, multibyte, unknown to iconv, or the C library's plain
// ASCII of a C or POSIX locale, which containers and bare ssh sessions give modern terminals.
std::shared_ptr<const SingleByteCharset> single_byte_charset(const LocaleCharset& locale,
                                                             const LineDrawingSet& line_drawing);

} // namespace morvex
