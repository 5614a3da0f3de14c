// The tables of an 8-bit terminal, made once at the start with iconv.
#include "console/terminal/single_byte_charset.hpp"

#include <clocale>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>

#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex {

namespace {

// The C library's name for the plain ASCII of the C and POSIX locales.
constexpr std::string_view PLAIN_ASCII = "ANSI_X3.4-1968";

// Owns one iconv descriptor for a single direction. Copying is deleted because two owners would
// close the same descriptor. Check usable() before convert(), which hands the descriptor to iconv
// unchecked.
class Converter {
  public:
    Converter(const char* to, const char* from) : descriptor_(::iconv_open(to, from)) {}
    ~Converter() {
        if (usable()) ::iconv_close(descriptor_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1, not as null.
    bool usable() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

    // The whole text converted, or nothing when a character has no equivalent.
    std::string convert(std::string_view text) const {
        ::iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a pointer to non-const input, so it works on a copy.
        std::string in(text);
        // Room for the single characters converted here. Output that doesn't fit makes iconv fail
        // and comes back as an empty string, never cut short.
        char buffer[16];
        char* in_at = in.data();
        std::size_t in_left = in.size();
        char* out_at = buffer;
        std::size_t out_left = sizeof buffer;
        if (::iconv(descriptor_, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1))
            return {};
        // A null input asks iconv for the bytes that return a stateful character set to its
        // initial state; they count towards the result's length.
        if (::iconv(descriptor_, nullptr, nullptr, &out_at, &out_left) == static_cast<size_t>(-1))
            return {};
        return std::string(buffer, static_cast<std::size_t>(out_at - buffer));
    }

  private:
    iconv_t descriptor_;
};

// The VT100 line-drawing character that stands for a glyph, or 0. Double lines become single
// ones: the line-drawing set has no others.
char line_drawing_of(char32_t glyph) {
    switch (glyph) {
    case U'═':
    case U'─':
        return 'q';
    case U'║':
    case U'│':
        return 'x';
    case U'╔':
    case U'┌':
        return 'l';
    case U'╗':
    case U'┐':
        return 'k';
    case U'╚':
    case U'└':
        return 'm';
    case U'╝':
    case U'┘':
        return 'j';
    case U'╠':
    case U'├':
        return 't';
    case U'╣':
    case U'┤':
        return 'u';
    case U'╦':
    case U'┬':
        return 'w';
    case U'╩':
    case U'┴':
        return 'v';
    case U'╬':
    case U'┼':
        return 'n';
    case U'░':
    case U'▒':
    case U'▓':
        return 'a';
    case U'█':
    case U'■':
        return '0';
    case U'°':
        return 'f';
    case U'•':
        return '~';
    case U'♦':
        return '`';
    case U'←':
        return ',';
    case U'→':
        return '+';
    case U'↑':
        return '-';
    case U'↓':
        return '.';
    default:
        return 0;
    }
}

// What a terminal without a line-drawing set gets for one of its characters.
char plain_stand_in(char line_drawing, char32_t glyph) {
    // Works on the folded character, so only 'q' needs the glyph to tell ═ ('=') from ─ ('-').
    switch (line_drawing) {
    case 'q':
        return glyph == U'═' ? '=' : '-';
    case 'x':
        return '|';
    case 'a':
    case '0':
        return '#';
    case 'f':
        return 'o';
    case '~':
    case '`':
        return '*';
    case ',':
        return '<';
    case '+':
        return '>';
    case '-':
        return '^';
    case '.':
        return 'v';
    // The number 0, no line-drawing character at all, unlike the '0' of the solid block above.
    case 0:
        return '?';
    default:
        return '+'; // corners, tees and crossings
    }
}

} // namespace

// Switches the process-wide locale for a moment and puts it back, so no other thread should be
// using the locale meanwhile. If the environment names a locale that can't be set, the name stays
// empty and single_byte_charset() returns null.
LocaleCharset environment_charset() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied because later setlocale calls may overwrite the string returned here.
    const std::string saved = current != nullptr ? current : "C";
    LocaleCharset charset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        // This and MB_CUR_MAX describe the current locale, so both are read before the old one is
        // restored.
        charset.name = ::nl_langinfo(CODESET);
        charset.single_byte = MB_CUR_MAX == 1;
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return charset;
}

std::shared_ptr<const SingleByteCharset> single_byte_charset(const LocaleCharset& locale,
                                                             const LineDrawingSet& line_drawing) {
    if (!locale.single_byte || locale.name.empty() || locale.name == PLAIN_ASCII) return nullptr;
    const Converter to_terminal(locale.name.c_str(), "UTF-8");
    const Converter from_terminal("UTF-8", locale.name.c_str());
    if (!to_terminal.usable() || !from_terminal.usable()) return nullptr;

    auto charset = std::make_shared<SingleByteCharset>();
    // The views are copied into strings, so the tables don't depend on the caller's terminfo text.
    charset->line_drawing_enable = line_drawing.enable;
    charset->line_drawing_on = line_drawing.on;
    charset->line_drawing_off = line_drawing.off;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t glyph = CP852_GLYPHS[byte];
        std::string utf8;
        append_utf8(utf8, glyph);
        const std::string shown = to_terminal.convert(utf8);
        SingleByteCharset::Glyph& out = charset->output[byte];
        // A control byte would act on the terminal instead of showing.
        if (shown.size() == 1 && static_cast<unsigned char>(shown[0]) >= 0x20 && shown[0] != 0x7F) {
            out = {shown[0], false};
            continue;
        }
        const char drawn = line_drawing_of(glyph);
        // Stored first, so it remains when no pair matches or the matching one names a control
        // byte.
        out = {plain_stand_in(drawn, glyph), false};
        if (drawn == 0 || line_drawing.on.empty()) continue;
        // The first matching pair decides; an odd character at the end is ignored.
        for (std::size_t pair = 0; pair + 1 < line_drawing.pairs.size(); pair += 2) {
            if (line_drawing.pairs[pair] != drawn) continue;
            const auto own = static_cast<unsigned char>(line_drawing.pairs[pair + 1]);
            if (own >= 0x20 && own != 0x7F) out = {static_cast<char>(own), true};
            break;
        }
    }
    for (int byte = 0; byte < 256; ++byte) {
        std::int16_t& typed = charset->input[byte];
        typed = -1;
        // ASCII bypasses iconv, so control bytes such as Esc and carriage return keep their
        // values.
        if (byte < 0x80) {
            typed = static_cast<std::int16_t>(byte);
            continue;
        }
        const std::string utf8 = from_terminal.convert(std::string(1, static_cast<char>(byte)));
        char32_t code = 0;
        // Only a byte that converts to exactly one character gets an entry; otherwise -1 stays. In
        // ISO 8859-2, 0xE1 gives the UTF-8 bytes C3 A1, which is U+00E1, á, at 0xA0 in CP852.
        if (!utf8.empty() && decode_utf8_char(utf8, code) == utf8.size())
            typed = static_cast<std::int16_t>(cp852_from_unicode(code));
    }
    return charset;
}

} // namespace morvex
