// The encodings of teachers' word lists told apart by their bytes, each read as the same verbs,
// what cannot be decoded named where it stands, and characters named as Unicode names them.
#include <cerrno>
#include <gtest/gtest.h>
#include <iconv.h>

#include "console/cp852.hpp"
#include "console/utf8.hpp"
#include "wordlist/text_encoding.hpp"
#include "wordlist/tsv_readback.hpp"
#include "wordlist/tsv_text.hpp"
#include "wordlist/unicode_names.hpp"

namespace morvex::wordlist {
namespace {

// The letters that the two Czech code pages put at different bytes (š ť ž, Š Ť Ž) and those they
// share.
constexpr std::string_view VERBS = "sew\tšít\tsewed\tsewn\r\n"
                                   "live\tžít\tlived\tlived\r\n"
                                   "knock\tŤUKAT\tknocked\tknocked\r\n"
                                   "drink\tpít\tdrank\tdrunk\r\n";

// The verbs of VERBS in the same order, as forms_of returns them. Only the Czech forms need
// _cp852, since the English ones are ASCII, whose bytes are the same in code page 852. The last
// entry is also used by its index, 3, so a new verb must go behind it.
const std::vector<Forms> VERB_FORMS_STORED = {
    {"sew", std::string("šít"_cp852), "sewed", "sewn"},
    {"live", std::string("žít"_cp852), "lived", "lived"},
    {"knock", std::string("ŤUKAT"_cp852), "knocked", "knocked"},
    {"drink", std::string("pít"_cp852), "drank", "drunk"},
};

// The UTF-8 text in another encoding, as the file of another program holds it.
std::string encoded(std::string_view utf8, const char* encoding) {
    // iconv_open takes the target encoding first and the source second; glibc_decoded names them
    // the other way round.
    const iconv_t converter = iconv_open(encoding, "UTF-8");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << encoding;
    // Room for the longest result, since iconv stops with an error when the output is full: an
    // ASCII byte becomes two bytes in UTF-16, and four are set aside for it.
    std::string out(utf8.size() * 4 + 8, '\0');
    // iconv takes a pointer to non-const input, yet it only moves the pointer and lowers the
    // count; the text itself is not written to.
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* put = out.data();
    std::size_t out_left = out.size();
    // iconv returns a count of inexact conversions, so only the value -1 tells of a failure.
    EXPECT_NE(iconv(converter, &in, &in_left, &put, &out_left), static_cast<std::size_t>(-1))
        << encoding;
    iconv_close(converter);
    // out_left is what iconv did not fill, and without the cut those zero bytes would end up in
    // the file under test. For "x" in UTF-16LE, 12 bytes are set aside, 10 are left, and 2 remain.
    out.resize(out.size() - out_left);
    return out;
}

// One text in six sets of bytes must give one set of forms. The byte order marks are written by
// hand, because iconv adds none when the encoding's name states the byte order.
TEST(TextEncoding, EveryEncodingATeacherHasReadsAsTheSameVerbs) {
    struct Case {
        std::string bytes;
        Encoding encoding;
    };
    const Case cases[] = {
        {std::string(VERBS), Encoding::utf8},
        {"\xEF\xBB\xBF" + std::string(VERBS), Encoding::utf8},
        {"\xFF\xFE" + encoded(VERBS, "UTF-16LE"), Encoding::utf16le},
        {"\xFE\xFF" + encoded(VERBS, "UTF-16BE"), Encoding::utf16be},
        {encoded(VERBS, "WINDOWS-1250"), Encoding::windows1250},
        {encoded(VERBS, "ISO-8859-2"), Encoding::iso8859_2},
    };
    for (const Case& c : cases) {
        // No options are given, so the reader has to find the encoding from the bytes alone.
        const TsvContent content = read_tsv(c.bytes);
        const std::string_view label = encoding_label(c.encoding);
        EXPECT_EQ(problems_of(content), "") << label;
        EXPECT_EQ(content.encoding, c.encoding) << label;
        EXPECT_EQ(forms_of(content), VERB_FORMS_STORED) << label;
    }
    // š is 0x9A in Windows-1250 and 0xB9 in ISO-8859-2, where 0x9A is a control character.
    EXPECT_EQ(read_tsv("sew\t\x9A\xEDt\tsewed\tsewn\n").encoding, Encoding::windows1250);
    // The two lines differ only in the byte for š: í is 0xED in both code pages and tells nothing.
    EXPECT_EQ(read_tsv("sew\t\xB9\xEDt\tsewed\tsewn\n").encoding, Encoding::iso8859_2);
}

// The bytes are made as ISO-8859-2, yet Windows-1250 is the answer expected: when both code pages
// give the same Czech text, Windows-1250 is reported and the forms come out the same.
TEST(TextEncoding, ACodePageThatReadsAsCzechTextEitherWayIsRead) {
    // Without š, ť or ž both code pages read the bytes alike.
    const TsvContent content = read_tsv(encoded("drink\tpít\tdrank\tdrunk\n", "ISO-8859-2"));
    EXPECT_EQ(problems_of(content), "");
    EXPECT_EQ(content.encoding, Encoding::windows1250);
    EXPECT_EQ(forms_of(content), (std::vector<Forms>{VERB_FORMS_STORED[3]}));
}

TEST(TextEncoding, WhatCannotBeDecodedIsNamedWhereItStands) {
    struct Case {
        std::string bytes;
        std::optional<Encoding> forced;
        std::string problems;
    };
    // Columns count from 1 and the tab takes one: in "be", tab, "b", the byte 0x81 is the fifth.
    // The offset 14 is counted from behind the byte order mark: "go", tab, "jít" and the line feed
    // are seven units of two bytes. The unit there, 0xD83D, is a high surrogate that x cannot
    // complete.
    const Case cases[] = {
        // 0x81 is no character in Windows-1250, a control character in ISO-8859-2.
        {"be\tb\x81t\twas\tbeen\n", std::nullopt,
         "1:5: the byte 0x81 is not UTF-8, and the file does not read as Czech text in "
         "Windows-1250 or ISO-8859-2 either: save it as UTF-8 text, or name its encoding with "
         "--encoding\n"},
        {encoded(VERBS, "UTF-16LE"), std::nullopt,
         "0: the file looks like UTF-16 text without a byte order mark: name its encoding with "
         "--encoding utf-16le or --encoding utf-16be\n"},
        {encoded(VERBS, "WINDOWS-1250"), Encoding::utf8,
         "1:5: the byte 0x9A is not UTF-8: save the file as UTF-8 text, or name its encoding "
         "with --encoding\n"},
        {"go\tjit\twent\tgone\nbe\tb\x81t\twas\tbeen\n", Encoding::windows1250,
         "2:5: the byte 0x81 is no character of Windows-1250: name the file's encoding with "
         "--encoding\n"},
        {"\xFF\xFE" + encoded("go\tjít\n", "UTF-16LE") + "\x3D\xD8" + encoded("x", "UTF-16LE"),
         std::nullopt,
         "2:1: the bytes at offset 14 are no UTF-16LE character: save the file again\n"},
        {"\xFF\xFE" + encoded("go\tjít\twent\tgone\n", "UTF-16LE") + "g", std::nullopt,
         "2:1: the file ends inside a character of UTF-16LE: its last byte is missing\n"},
    };
    for (const Case& c : cases) {
        // Only the encoding is set; where it is nullopt too, the reader must find it by itself.
        const TsvContent content = read_tsv(c.bytes, ReadOptions{c.forced, {}, {}, {}});
        EXPECT_EQ(problems_of(content), c.problems) << c.problems;
        // A decoding problem leaves no entries at all, not even from a good line before it, such
        // as "go jit went gone" in the fourth case.
        EXPECT_TRUE(content.entries.empty()) << c.problems;
    }
}

TEST(TextEncoding, AForcedEncodingIsTakenWhateverTheBytesSuggest) {
    // Without this choice the same line is taken as Windows-1250. The forced encoding gives a
    // complaint about the character, not about the encoding.
    ReadOptions iso;
    iso.encoding = Encoding::iso8859_2;
    // Read as ISO-8859-2, Windows-1250's š is a control character.
    EXPECT_EQ(problems_of(read_tsv("sew\t\x9A\xEDt\tsewed\tsewn\n", iso)),
              "1:5: Czech form holds the control character U+009A SINGLE CHARACTER INTRODUCER: "
              "remove it\n");
    // Encoding::utf16 leaves the byte order open: a byte order mark settles it, and without one
    // the bytes are read as little-endian. The content then reports the order used, never utf16
    // itself, in both reads below.
    ReadOptions utf16;
    utf16.encoding = Encoding::utf16;
    const TsvContent big_endian = read_tsv("\xFE\xFF" + encoded(VERBS, "UTF-16BE"), utf16);
    EXPECT_EQ(big_endian.encoding, Encoding::utf16be);
    EXPECT_EQ(forms_of(big_endian), VERB_FORMS_STORED);
    // No byte order mark here: unforced, these very bytes are refused as UTF-16 of unknown order.
    const TsvContent little_endian = read_tsv(encoded(VERBS, "UTF-16LE"), utf16);
    EXPECT_EQ(little_endian.encoding, Encoding::utf16le);
    EXPECT_EQ(forms_of(little_endian), VERB_FORMS_STORED);
}

// Case does not matter and some short names are accepted, but the name must match as a whole: a
// blank behind "utf-8" makes it unknown, as does an encoding the reader does not offer, such as
// latin1.
TEST(TextEncoding, EncodingsAreNamedAsUsersWriteThem) {
    const std::pair<std::string_view, std::optional<Encoding>> names[] = {
        {"utf-8", Encoding::utf8},
        {"UTF8", Encoding::utf8},
        {"utf-16", Encoding::utf16},
        {"UTF-16LE", Encoding::utf16le},
        {"utf-16be", Encoding::utf16be},
        {"Windows-1250", Encoding::windows1250},
        {"cp1250", Encoding::windows1250},
        {"ISO-8859-2", Encoding::iso8859_2},
        {"latin2", Encoding::iso8859_2},
        {"latin1", std::nullopt},
        {"", std::nullopt},
        {"utf-8 ", std::nullopt},
    };
    for (const auto& [name, encoding] : names) EXPECT_EQ(encoding_named(name), encoding) << name;
}

// What glibc's iconv makes of the bytes: the code points, or the errno it stops with.
struct GlibcDecoded {
    std::u32string codes;
    // Zero when all bytes were converted. EINVAL means that the input ends inside a character,
    // EILSEQ that some bytes can be no character.
    int error = 0;
};

// Failing input is a result here and not a test failure, as the callers compare where glibc stops.
// UTF-32LE gives four bytes for each code point, low byte first and without a byte order mark.
GlibcDecoded glibc_decoded(std::string_view bytes, const char* encoding) {
    GlibcDecoded decoded;
    const iconv_t converter = iconv_open("UTF-32LE", encoding);
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << encoding;
    // One input byte gives at most one code point of four bytes, so the output cannot run full and
    // E2BIG cannot be mistaken for a fault of the input.
    std::string out(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char* put = out.data();
    std::size_t out_left = out.size();
    // errno has to be kept before iconv_close, which may change it.
    if (iconv(converter, &in, &in_left, &put, &out_left) == static_cast<std::size_t>(-1))
        decoded.error = errno;
    iconv_close(converter);
    out.resize(out.size() - out_left);
    // The low byte comes first: 61 01 00 00 gives 0x61 | 0x01 << 8, which is U+0161, š. The cast
    // to unsigned char keeps bytes above 0x7F from being widened as negative numbers.
    for (std::size_t i = 0; i + 4 <= out.size(); i += 4) {
        char32_t code = 0;
        for (std::size_t k = 0; k < 4; ++k)
            code |= char32_t{static_cast<unsigned char>(out[i + k])} << (8 * k);
        decoded.codes += code;
    }
    return decoded;
}

// The tables cover the upper 128 bytes only, so a byte is looked up at its value less 0x80: 0x9A
// is at index 26.
TEST(TextEncoding, TheCodePageTablesHoldWhatGlibcMakesOfEveryByte) {
    const struct {
        const char* name;
        const std::array<char32_t, 128>& table;
    } tables[] = {{"WINDOWS-1250", detail::WINDOWS_1250_UPPER},
                  {"ISO-8859-2", detail::ISO_8859_2_UPPER}};
    for (const auto& [name, table] : tables) {
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
            const GlibcDecoded glibc = glibc_decoded(std::string(1, static_cast<char>(byte)), name);
            // Zero is the table's mark for a byte that is no character, so a byte glibc refuses,
            // such as 0x81 in Windows-1250, must be zero there.
            const char32_t expected =
                glibc.error == 0 && glibc.codes.size() == 1 ? glibc.codes[0] : 0;
            EXPECT_EQ(static_cast<unsigned>(table[byte - 0x80]), static_cast<unsigned>(expected))
                << name << " byte 0x" << std::hex << byte;
        }
    }
}

// glibc serves as the reference: where it converts everything, the UTF-8 must be equal, and where
// it stops, decode_text must report one problem of the same kind.
TEST(TextEncoding, UnicodeTextIsDecodedAsGlibcDecodesIt) {
    // Little-endian units; each case is tried in both byte orders.
    const std::vector<std::vector<char16_t>> cases = {
        {u'j', u'í', u't'},
        {0xD83D, 0xDE00, u'a'},         // a pair
        {u'a', 0xDBFF, 0xDFFF},         // the last pair
        {u'a', 0xDE00, u'b'},           // a low surrogate alone
        {u'a', 0xD83D, u'b'},           // a high surrogate without its low one
        {u'a', 0xD83D, 0xD83D, 0xDE00}, // two high surrogates
        {u'a', 0xD83D},                 // a high surrogate at the end
        {u'a', 0xFEFF, 0xFFFF},         // units that are no surrogates pass through
    };
    for (const bool big_endian : {false, true}) {
        for (const std::vector<char16_t>& units : cases) {
            // The cut drops the last byte, so that the text ends in the middle of a code unit,
            // whatever the units before it hold.
            for (const bool cut : {false, true}) {
                std::string bytes;
                for (const char16_t unit : units) {
                    const char low = static_cast<char>(unit & 0xFF);
                    const char high = static_cast<char>(unit >> 8);
                    // 0xD83D is written as D8 3D in big-endian order and as 3D D8 in little-endian
                    // order.
                    bytes += big_endian ? high : low;
                    bytes += big_endian ? low : high;
                }
                if (cut) bytes.pop_back();
                const Encoding encoding = big_endian ? Encoding::utf16be : Encoding::utf16le;
                const GlibcDecoded glibc =
                    glibc_decoded(bytes, big_endian ? "UTF-16BE" : "UTF-16LE");
                const DecodedText ours = decode_text(bytes, encoding);
                // The trace reads units[1], where most cases differ, so a new case needs at least
                // two units.
                SCOPED_TRACE(testing::Message()
                             << (big_endian ? "BE " : "LE ") << units.size() << " units, cut "
                             << cut << ", first " << static_cast<unsigned>(units[1]));
                if (glibc.error == 0) {
                    EXPECT_TRUE(ours.problems.empty());
                    std::string utf8;
                    for (const char32_t code : glibc.codes) append_utf8(utf8, code);
                    EXPECT_EQ(ours.utf8, utf8);
                } else {
                    // An assertion that ends the test, because the first problem is read right
                    // below.
                    ASSERT_EQ(ours.problems.size(), 1u);
                    const bool cut_short =
                        ours.problems[0].message.find("ends inside") != std::string::npos;
                    // A high surrogate at the end is an unfinished character, EINVAL, while a low
                    // one alone is a wrong one, EILSEQ. The message must tell the two apart in the
                    // same way, also when a wrong unit stands before a cut end.
                    EXPECT_EQ(cut_short, glibc.error == EINVAL) << ours.problems[0].message;
                }
            }
        }
    }
}

// The code point is written with at least four hexadecimal digits, and with five or six where it
// needs them. Control characters have no name of their own in Unicode, so their aliases are used,
// such as NULL and ESCAPE.
TEST(UnicodeNames, CharactersAreNamedAsUnicodeNamesThem) {
    const std::pair<char32_t, std::string_view> names[] = {
        {0x0000, "U+0000 NULL"},
        {0x001B, "U+001B ESCAPE"},
        {0x0041, "U+0041 LATIN CAPITAL LETTER A"},
        {0x007F, "U+007F DELETE"},
        {0x009B, "U+009B CONTROL SEQUENCE INTRODUCER"},
        {0x00A0, "U+00A0 NO-BREAK SPACE"},
        {0x00AD, "U+00AD SOFT HYPHEN"},
        {0x0259, "U+0259 LATIN SMALL LETTER SCHWA"},
        {0x0416, "U+0416 CYRILLIC CAPITAL LETTER ZHE"},
        {0x1EA1, "U+1EA1 LATIN SMALL LETTER A WITH DOT BELOW"},
        {0x200B, "U+200B ZERO WIDTH SPACE"},
        {0x20AC, "U+20AC EURO SIGN"},
        {0x2713, "U+2713 CHECK MARK"},
        {0x3000, "U+3000 IDEOGRAPHIC SPACE"},
        {0xFEFF, "U+FEFF ZERO WIDTH NO-BREAK SPACE"},
        {0xFFFD, "U+FFFD REPLACEMENT CHARACTER"},
        {0x1F642, "U+1F642 SLIGHTLY SMILING FACE"},
        // Outside the blocks the tool names, or unassigned: the code point alone.
        {0x0378, "U+0378"},
        {0x4E00, "U+4E00"},
        {0x10FFFD, "U+10FFFD"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(describe_character(code), name);
}

} // namespace
} // namespace morvex::wordlist
