// Decoding by the tables of the two Czech code pages and by hand for UTF-16, and the choice between
// the code pages by what each makes of the bytes.
#include "wordlist/text_encoding.hpp"

#include <algorithm>
#include <array>

#include "console/utf8.hpp"
#include "wordlist/messages.hpp"

namespace morvex::wordlist {

namespace detail {

// clang-format off
// Bytes 0x80 to 0xFF of Windows-1250, eight to a row; 0 for the five bytes it leaves unassigned.
const std::array<char32_t, 128> WINDOWS_1250_UPPER = {{
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
}};

// Bytes 0x80 to 0xFF of ISO-8859-2, eight to a row: the C1 controls, then the letters.
const std::array<char32_t, 128> ISO_8859_2_UPPER = {{
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087,
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
}};
// clang-format on

} // namespace detail

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr std::string_view UTF16LE_BOM = "\xFF\xFE";
constexpr std::string_view UTF16BE_BOM = "\xFE\xFF";

struct EncodingName {
    std::string_view name;
    Encoding encoding;
};

constexpr std::array<EncodingName, 12> ENCODING_NAMES = {{
    {"utf-8", Encoding::utf8},
    {"utf8", Encoding::utf8},
    {"utf-16", Encoding::utf16},
    {"utf16", Encoding::utf16},
    {"utf-16le", Encoding::utf16le},
    {"utf-16be", Encoding::utf16be},
    {"windows-1250", Encoding::windows1250},
    {"cp1250", Encoding::windows1250},
    {"iso-8859-2", Encoding::iso8859_2},
    {"latin2", Encoding::iso8859_2},
    {"utf16le", Encoding::utf16le},
    {"utf16be", Encoding::utf16be},
}};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string hex_byte(unsigned char byte) {
    return "0x" + hex(byte, 2);
}

// A place in text: line ends are line feeds, or carriage returns in a file without line feeds;
// every character counts one column, and so does every byte that is no UTF-8 character.
struct Place {
    std::size_t line = 1;
    std::size_t column = 1;
};

Place place_at(std::string_view text, std::size_t offset) {
    const char line_end = text.find('\n') != std::string_view::npos ? '\n' : '\r';
    Place place;
    for (std::size_t i = 0; i < offset;) {
        if (text[i] == line_end) {
            ++place.line;
            place.column = 1;
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t used = decode_utf8_char(text.substr(i), code);
        i += used == 0 ? 1 : used;
        ++place.column;
    }
    return place;
}

// The offset of the first byte that is no part of a UTF-8 character, or npos.
std::size_t first_invalid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t used = decode_utf8_char(text.substr(i), code);
        if (used == 0) return i;
        i += used;
    }
    return std::string_view::npos;
}

// Whether valid UTF-8 sequences of Czech letters stand among the bytes, as when lines of a UTF-8
// file and of another were put together: such a file is no single code page's text.
bool holds_utf8_czech_letters(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t used = decode_utf8_char(text.substr(i), code);
        if (used > 1 && is_czech_letter(code)) return true;
        i += used == 0 ? 1 : used;
    }
    return false;
}

enum class Failure { none, bad_sequence, cut_short };

struct Converted {
    std::string utf8;
    Failure failure = Failure::none; // a byte or unit that is no character, or one cut short
    std::size_t failed_at = 0;       // the offset of the input where decoding stopped
};

Converted decode_code_page(std::string_view bytes, const std::array<char32_t, 128>& upper) {
    Converted result;
    result.utf8.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            result.utf8 += static_cast<char>(byte);
            continue;
        }
        const char32_t code = upper[byte - 0x80];
        if (code == 0) {
            result.failure = Failure::bad_sequence;
            result.failed_at = i;
            return result;
        }
        append_utf8(result.utf8, code);
    }
    return result;
}

// UTF-16 read strictly: a high surrogate must be followed by a low one, a low one alone is no
// character, and a unit or a pair the bytes end inside is cut short.
Converted decode_utf16(std::string_view bytes, bool big_endian) {
    Converted result;
    result.utf8.reserve(bytes.size());
    const auto unit_at = [&](std::size_t i) -> char32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return big_endian ? (char32_t{first} << 8) | second : (char32_t{second} << 8) | first;
    };
    const auto fail = [&](Failure failure, std::size_t at) {
        result.failure = failure;
        result.failed_at = at;
        return result;
    };
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes.size() - i < 2) return fail(Failure::cut_short, i);
        const char32_t unit = unit_at(i);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(Failure::bad_sequence, i);
        if (unit < 0xD800 || unit > 0xDBFF) {
            append_utf8(result.utf8, unit);
            i += 2;
            continue;
        }
        if (bytes.size() - i < 4) return fail(Failure::cut_short, i);
        const char32_t low = unit_at(i + 2);
        if (low < 0xDC00 || low > 0xDFFF) return fail(Failure::bad_sequence, i);
        append_utf8(result.utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 4;
    }
    return result;
}

Converted convert(std::string_view bytes, Encoding from) {
    switch (from) {
    case Encoding::utf16:
    case Encoding::utf16le:
        return decode_utf16(bytes, false);
    case Encoding::utf16be:
        return decode_utf16(bytes, true);
    case Encoding::windows1250:
        return decode_code_page(bytes, detail::WINDOWS_1250_UPPER);
    case Encoding::iso8859_2:
        return decode_code_page(bytes, detail::ISO_8859_2_UPPER);
    case Encoding::utf8:
        break;
    }
    Converted result;
    result.utf8 = bytes;
    return result;
}

// Characters a Czech word list plausibly holds beyond ASCII: the letters of Czech, Slovak and
// German, and the punctuation word processors put in.
bool is_plausible_in_czech_text(char32_t code) {
    if (is_czech_letter(code)) return true;
    static constexpr std::u32string_view OTHERS = U"äôľĺŕÄÔĽĹŔöüßÖÜ\u00A0§°×÷´¨«»©®™‚„‘’“”–—…€•";
    return OTHERS.find(code) != std::u32string_view::npos;
}

// How many Czech letters the text holds, or -1 when it holds anything a Czech text would not:
// controls other than line ends and tabs, or characters outside the plausible ones.
int czech_letter_count(std::string_view utf8) {
    int letters = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t code = 0;
        const std::size_t used = decode_utf8_char(utf8.substr(i), code);
        if (used == 0) return -1;
        i += used;
        if (code < 0x80) {
            if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') return -1;
            continue;
        }
        if (!is_plausible_in_czech_text(code)) return -1;
        letters += is_czech_letter(code);
    }
    return letters;
}

std::vector<TsvProblem> one_problem(std::size_t line, std::size_t column, std::string message) {
    return {TsvProblem{line, column, std::move(message)}};
}

DecodedText decode_utf8(std::string_view bytes, bool forced) {
    DecodedText decoded;
    const std::size_t bad = first_invalid_utf8(bytes);
    if (bad == std::string_view::npos) {
        decoded.utf8 = bytes;
        return decoded;
    }
    const Place place = place_at(bytes, bad);
    const std::string byte = hex_byte(static_cast<unsigned char>(bytes[bad]));
    decoded.problems = one_problem(
        place.line, place.column,
        forced ? fill(tr("the byte {1} is not UTF-8: save the file as UTF-8 text, or name its "
                         "encoding with --encoding"),
                      {byte})
               : fill(tr("the byte {1} is not UTF-8, though the file holds UTF-8 letters "
                         "elsewhere: save the whole file as UTF-8 text"),
                      {byte}));
    return decoded;
}

DecodedText decode_with_table(std::string_view bytes, Encoding encoding) {
    DecodedText decoded;
    decoded.encoding = encoding;
    Converted converted = convert(bytes, encoding);
    if (converted.failure == Failure::none) {
        decoded.utf8 = std::move(converted.utf8);
        return decoded;
    }
    const Place place = place_at(converted.utf8, converted.utf8.size());
    const std::string_view label = encoding_label(encoding);
    std::string message;
    if (converted.failed_at >= bytes.size() || converted.failure == Failure::cut_short)
        message =
            fill(tr("the file ends inside a character of {1}: its last byte is missing"), {label});
    else if (encoding == Encoding::utf16le || encoding == Encoding::utf16be)
        message = fill(tr("the bytes at offset {1} are no {2} character: save the file again"),
                       {std::to_string(converted.failed_at), label});
    else
        message = fill(tr("the byte {1} is no character of {2}: name the file's encoding with "
                          "--encoding"),
                       {hex_byte(static_cast<unsigned char>(bytes[converted.failed_at])), label});
    decoded.problems = one_problem(place.line, place.column, message);
    return decoded;
}

// Whether every other byte is mostly zero, as UTF-16 text of Latin letters is.
bool looks_like_utf16_without_bom(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    std::array<std::size_t, 2> zeros{};
    for (std::size_t i = 0; i < bytes.size(); ++i) zeros[i % 2] += bytes[i] == '\0';
    return std::max(zeros[0], zeros[1]) * 4 >= bytes.size();
}

DecodedText decode_czech_code_page(std::string_view bytes) {
    const std::size_t bad = first_invalid_utf8(bytes);
    if (!holds_utf8_czech_letters(bytes)) {
        DecodedText best;
        int best_letters = 0;
        for (Encoding candidate : {Encoding::windows1250, Encoding::iso8859_2}) {
            Converted converted = convert(bytes, candidate);
            if (converted.failure != Failure::none) continue;
            const int letters = czech_letter_count(converted.utf8);
            if (letters > best_letters) {
                best_letters = letters;
                best.utf8 = std::move(converted.utf8);
                best.encoding = candidate;
            }
        }
        if (best_letters > 0) return best;
        const Place place = place_at(bytes, bad);
        DecodedText decoded;
        decoded.problems = one_problem(
            place.line, place.column,
            fill(tr("the byte {1} is not UTF-8, and the file does not read as Czech text in "
                    "Windows-1250 or ISO-8859-2 either: save it as UTF-8 text, or name its "
                    "encoding with --encoding"),
                 {hex_byte(static_cast<unsigned char>(bytes[bad]))}));
        return decoded;
    }
    return decode_utf8(bytes, false);
}

} // namespace

std::optional<Encoding> encoding_named(std::string_view name) {
    std::string folded;
    for (char c : name) folded += lower(c);
    for (const EncodingName& known : ENCODING_NAMES)
        if (known.name == folded) return known.encoding;
    return std::nullopt;
}

std::string_view encoding_choices() {
    return "utf-8, utf-16, utf-16le, utf-16be, windows-1250, iso-8859-2";
}

std::string_view encoding_label(Encoding encoding) {
    switch (encoding) {
    case Encoding::utf8:
        return "UTF-8";
    case Encoding::utf16:
        return "UTF-16";
    case Encoding::utf16le:
        return "UTF-16LE";
    case Encoding::utf16be:
        return "UTF-16BE";
    case Encoding::windows1250:
        return "Windows-1250";
    case Encoding::iso8859_2:
        return "ISO-8859-2";
    }
    return "UTF-8";
}

bool is_czech_letter(char32_t code) {
    static constexpr std::u32string_view LETTERS = U"áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
    return LETTERS.find(code) != std::u32string_view::npos;
}

DecodedText decode_text(std::string_view bytes, std::optional<Encoding> forced) {
    const bool utf16_bom = bytes.starts_with(UTF16LE_BOM) || bytes.starts_with(UTF16BE_BOM);
    if (forced == Encoding::utf16) {
        forced = bytes.starts_with(UTF16BE_BOM) ? Encoding::utf16be : Encoding::utf16le;
    }
    if (!forced) {
        if (bytes.starts_with(UTF8_BOM))
            forced = Encoding::utf8;
        else if (bytes.starts_with(UTF16LE_BOM))
            forced = Encoding::utf16le;
        else if (bytes.starts_with(UTF16BE_BOM))
            forced = Encoding::utf16be;
    }
    if (forced == Encoding::utf8) {
        if (bytes.starts_with(UTF8_BOM)) bytes.remove_prefix(UTF8_BOM.size());
        return decode_utf8(bytes, true);
    }
    if (forced == Encoding::utf16le || forced == Encoding::utf16be) {
        const std::string_view bom = forced == Encoding::utf16le ? UTF16LE_BOM : UTF16BE_BOM;
        if (utf16_bom && bytes.starts_with(bom)) bytes.remove_prefix(bom.size());
        return decode_with_table(bytes, *forced);
    }
    if (forced) return decode_with_table(bytes, *forced);

    // UTF-8 text holds no zero bytes, UTF-16 text of Latin letters holds one in every other.
    if (looks_like_utf16_without_bom(bytes)) {
        DecodedText decoded;
        decoded.problems = one_problem(0, 0,
                                       tr("the file looks like UTF-16 text without a byte order "
                                          "mark: name its encoding with --encoding utf-16le or "
                                          "--encoding utf-16be"));
        return decoded;
    }
    if (first_invalid_utf8(bytes) == std::string_view::npos) return decode_utf8(bytes, true);
    return decode_czech_code_page(bytes);
}

} // namespace morvex::wordlist
