// The code page table against the C library's own IBM852 converter, and the glyphs below 32.
#include <gtest/gtest.h>
#include <iconv.h>

#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex {
namespace {

// Compares the program's code page table and its converters with iconv and with known texts. The
// helper turns one byte into UTF-8 and reports a failure as a readable text, which then differs
// from the expected glyph and appears in the test's message. Only bytes from 0x80 up are compared
// this way.
std::string iconv_ibm852_to_utf8(unsigned char byte) {
    iconv_t converter = iconv_open("UTF-8", "IBM852");
    if (converter == reinterpret_cast<iconv_t>(-1)) return "iconv has no IBM852";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* in_at = in;
    char* out_at = out;
    std::size_t in_left = 1, out_left = sizeof out;
    const std::size_t converted = iconv(converter, &in_at, &in_left, &out_at, &out_left);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1)) return "not convertible";
    // iconv lowers out_left by the bytes it wrote, so the difference is the length of the result.
    return std::string(out, sizeof out - out_left);
}

TEST(Cp852Test, UpperHalfMatchesTheCLibrary) {
    for (int byte = 0x80; byte < 256; ++byte) {
        std::string ours;
        append_utf8(ours, CP852_GLYPHS[byte]);
        EXPECT_EQ(ours, iconv_ibm852_to_utf8(static_cast<unsigned char>(byte))) << byte;
    }
}

TEST(Cp852Test, EveryPrintableByteRoundTripsAndControlBytesShowAsPcGlyphs) {
    for (int byte = 0x20; byte < 256; ++byte) {
        // Byte 0x7F is left out of the round trip; its glyph is checked one way below.
        if (byte == 0x7F) continue;
        EXPECT_EQ(cp852_from_unicode(CP852_GLYPHS[byte]), byte) << byte;
    }
    EXPECT_EQ(cp852_to_utf8(std::string("\x01\x07\x1b\x7f", 4)), "☺•←⌂");
    // The glyph shown for byte 1 does not convert back to a control byte.
    EXPECT_EQ(cp852_from_unicode(U'☺'), -1);
    EXPECT_EQ(cp852_from_unicode(U'€'), -1);
}

TEST(Cp852Test, RuntimeConversionRefusesWhatCp852LacksAndBrokenUtf8) {
    std::string bytes;
    EXPECT_TRUE(utf8_to_cp852("žluťoučký kůň", bytes));
    EXPECT_EQ(bytes, "\xA7lu\x9Cou\x9F"
                     "k\xEC k\x85\xE5");
    EXPECT_FALSE(utf8_to_cp852("cena 5 €", bytes));
    // A lead byte with its second byte missing.
    EXPECT_FALSE(utf8_to_cp852("\xC3", bytes));
    EXPECT_FALSE(utf8_to_cp852("\xC0\xAF", bytes)); // an overlong "/"
}

} // namespace
} // namespace morvex
