// The tables of an 8-bit terminal: what each CP852 cell shows, the frames from the line-drawing
// set or plain stand-ins, the CP852 byte of each typed byte, and which locales keep UTF-8.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include "console/terminal/single_byte_charset.hpp"

namespace morvex {
namespace {

// Checks the tables that single_byte_charset builds from a locale's character set and a terminal's
// line-drawing set. The output table gives the byte to send for a CP852 cell and whether the
// line-drawing set must be on for it; the input table leads from a typed byte back to CP852. A
// null result means that the terminal is spoken to in UTF-8. The last tests change the process
// environment, which their fixture puts back.
constexpr std::string_view XTERM_LINES = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// The text is a row of pairs, a VT100 line-drawing name and the byte that draws it, and here both
// are the same. The two escape sequences switch the set on and off.
const LineDrawingSet XTERM_SET{XTERM_LINES, "", "\x1b(0", "\x1b(B"};

// One expected cell: the CP852 code, the byte sent for it, and whether that byte means its shape
// only while the line-drawing set is on.
struct Shown {
    std::uint8_t cp852;
    char byte;
    bool line_drawing;
};

void expect_shown(const SingleByteCharset& charset, const Shown& expected) {
    const SingleByteCharset::Glyph glyph = charset.output[expected.cp852];
    // The int cast makes the cell's code print as a hex number; a std::uint8_t would be streamed
    // as a character.
    EXPECT_EQ(static_cast<unsigned char>(glyph.byte), static_cast<unsigned char>(expected.byte))
        << "CP852 " << std::hex << int(expected.cp852);
    EXPECT_EQ(glyph.line_drawing, expected.line_drawing)
        << "CP852 " << std::hex << int(expected.cp852);
}

TEST(SingleByteCharsetTest, IsoLatin2ShowsTheCzechLettersAndDrawsTheFramesAsLines) {
    const auto charset = single_byte_charset({"ISO-8859-2", true}, XTERM_SET);
    // Null is a regular answer of this function, so the test has to stop before the tables are
    // read through it.
    ASSERT_NE(charset, nullptr);
    // Double and single lines share one shape, as the set has no double ones: 0xCD and 0xC4 both
    // become 'q'. Cells without a match in either set fall back to plain characters, such as '#'
    // for the full block or '?' for the smiley.
    const Shown cases[] = {
        {'a', 'a', false},     {' ', ' ', false},     {0x9F, '\xE8', false}, // č
        {0xFD, '\xF8', false}, {0xA6, '\xAE', false}, {0x85, '\xF9', false}, // ř Ž ů
        {0x9E, '\xD7', false}, {0xF3, '\xB7', false}, {0xFF, '\xA0', false}, // × ˇ nbsp
        {0xCD, 'q', true},     {0xBA, 'x', true},     {0xC9, 'l', true},     // ═ ║ ╔
        {0xBB, 'k', true},     {0xC8, 'm', true},     {0xBC, 'j', true},     // ╗ ╚ ╝
        {0xCC, 't', true},     {0xB9, 'u', true},     {0xCB, 'w', true},     // ╠ ╣ ╦
        {0xCA, 'v', true},     {0xCE, 'n', true},     {0xB0, 'a', true},     // ╩ ╬ ░
        {0xDB, '#', false},    {0xC4, 'q', true},     {0xB3, 'x', true},     // █ ─ │
        {0x01, '?', false},    {0xAE, '?', false}, // ☺ «; xterm's set has no block
    };
    for (const Shown& shown : cases) expect_shown(*charset, shown);
    // Nothing that would act on the terminal: no C0 control, no DEL, no C1 control.
    for (int byte = 0; byte < 256; ++byte) {
        // The range test needs the unsigned value: where char is signed, 0xE8 would be negative
        // and fail it. 0xA0 passes, being the no-break space and not a control.
        const auto out = static_cast<unsigned char>(charset->output[byte].byte);
        EXPECT_TRUE(out >= 0x20 && !(out >= 0x7F && out < 0xA0)) << std::hex << byte;
    }
    EXPECT_EQ(charset->line_drawing_on, "\x1b(0");
    EXPECT_EQ(charset->line_drawing_off, "\x1b(B");
}

TEST(SingleByteCharsetTest, TheTerminalsOwnLineDrawingCharactersAreTaken) {
    // The Linux console's acsc: pairs of VT100 and its own characters, some of them controls.
    const std::string_view linux_lines =
        "+\x10,\x11-\x18.\x19"
        "0\xDB`\x04"
        "a\xB1j\xD9k\xBFl\xDAm\xC0n\xC5q\xC4t\xC3u\xB4v\xC1w\xC2x\xB3";
    // The literal above is split after \x19 and \x04 because the "0" and "a" that follow are hex
    // digits and would join the escape.
    const auto charset =
        single_byte_charset({"ISO-8859-2", true}, {linux_lines, "", "\x0e", "\x0f"});
    ASSERT_NE(charset, nullptr);
    // The arrows' characters are controls there, which would act instead of showing.
    const Shown cases[] = {{0xCD, '\xC4', true}, {0xBA, '\xB3', true}, {0xCE, '\xC5', true},
                           {0xDB, '\xDB', true}, {0xB2, '\xB1', true}, {0x1A, '>', false},
                           {0x04, '*', false}};
    // The pair "q" with 0xC4 makes cell 0xCD go out as 0xC4 with the set on. The pair "+" with
    // 0x10 names a control, so the right arrow in cell 0x1A becomes a plain '>'.
    for (const Shown& shown : cases) expect_shown(*charset, shown);
}

TEST(SingleByteCharsetTest, WithoutALineDrawingSetFramesBecomePlainCharacters) {
    const auto charset = single_byte_charset({"ISO-8859-2", true}, {});
    ASSERT_NE(charset, nullptr);
    // Without shapes to draw, double and single horizontals stay apart as '=' and '-', while
    // corners and crossings both become '+'. Letters are unaffected by the lack of a set.
    const Shown cases[] = {{0xCD, '=', false},   {0xC4, '-', false}, {0xBA, '|', false},
                           {0xC9, '+', false},   {0xCE, '+', false}, {0xB1, '#', false},
                           {0x9F, '\xE8', false}};
    for (const Shown& shown : cases) expect_shown(*charset, shown);
}

TEST(SingleByteCharsetTest, TypedBytesComeInAsTheirCp852Bytes) {
    const struct {
        const char* charset;
        unsigned char typed;
        // An int, because -1 for "no such character" has to lie outside the byte range.
        int cp852;
    } cases[] = {
        {"ISO-8859-2", 0xE8, 0x9F}, // č
        {"ISO-8859-2", 0xA9, 0xE6}, // Š
        {"ISO-8859-2", 0xF9, 0x85}, // ů
        {"ISO-8859-2", 0xA0, 0xFF}, // no-break space
        {"ISO-8859-2", 0x9B, -1},   // a C1 control is no character
        {"ISO-8859-2", 0x80, -1},   //
        {"CP1250", 0x8A, 0xE6},     // Š, a character there
        {"CP1250", 0xE8, 0x9F},     // č
        {"ISO-8859-1", 0xE8, -1},   // è: code page 852 lacks it
        {"ISO-8859-1", 0xE9, 0x82}, // é
    };
    for (const auto& c : cases) {
        const auto charset = single_byte_charset({c.charset, true}, XTERM_SET);
        ASSERT_NE(charset, nullptr) << c.charset;
        EXPECT_EQ(charset->input[c.typed], c.cp852) << c.charset << " " << std::hex << int(c.typed);
    }
}

TEST(SingleByteCharsetTest, UtfEightPlainAsciiMultibyteAndUnknownSetsKeepUtfEight) {
    // The flag alone does not decide: ANSI_X3.4-1968 is marked single-byte and still gives null,
    // as does a set whose name is unknown.
    const LocaleCharset cases[] = {{"UTF-8", false},
                                   {"ANSI_X3.4-1968", true},
                                   {"EUC-JP", false},
                                   {"NO-SUCH-SET", true},
                                   {"", true}};
    for (const LocaleCharset& locale : cases)
        EXPECT_EQ(single_byte_charset(locale, XTERM_SET), nullptr) << locale.name;
}

// Saves and restores the locale variables around each test, since the environment belongs to the
// whole process and a leftover value would steer later tests.
class EnvironmentCharsetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The values are copied into strings before any change, because a pointer from getenv may
        // go stale once the variable is set again. A variable that is unset gets no entry.
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"})
            if (const char* value = std::getenv(name)) saved_[name] = value;
        ::unsetenv("LC_CTYPE");
        ::unsetenv("LANG");
        ::setenv("LOCPATH", MORVEX_TEST_LOCPATH, 1);
    }
    void TearDown() override {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"}) {
            // A name without an entry was unset before the test, so it is removed and not set to
            // an empty text.
            if (const auto saved = saved_.find(name); saved != saved_.end())
                ::setenv(name, saved->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    std::map<std::string, std::string> saved_;
};

TEST_F(EnvironmentCharsetTest, ReadsTheLocalesSetAndLeavesTheProgramsLocaleAlone) {
    const struct {
        const char* locale;
        const char* name;
        bool single_byte;
    } cases[] = {{"cs_CZ.ISO-8859-2", "ISO-8859-2", true},
                 {"C.UTF-8", "UTF-8", false},
                 {"C", "ANSI_X3.4-1968", true},
                 {"POSIX", "ANSI_X3.4-1968", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ::setenv("LC_ALL", c.locale, 1);
        // With a null argument setlocale only reports the current locale. The result is copied
        // because a later setlocale call may overwrite the text it points to.
        const std::string before = std::setlocale(LC_CTYPE, nullptr);
        // LC_ALL outranks the other locale variables, so setting it is enough to choose the locale
        // for each case.
        const LocaleCharset charset = environment_charset();
        EXPECT_EQ(charset.name, c.name);
        EXPECT_EQ(charset.single_byte, c.single_byte);
        EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
    }
}

} // namespace
} // namespace morvex
