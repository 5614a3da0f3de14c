// A terminal running ISO-8859-2, as an 8-bit Czech setup has it: the screens come in that set with
// their frames from the line-drawing set, no byte acts as a C1 control, typed Czech letters are
// read as such, and the shell finds its terminal clean after the run.
#include <algorithm>
#include <iconv.h>

#include "console/utf8.hpp"
#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

// The program runs in a pseudo-terminal and its screens are compared across character sets. One
// run collects the menu, help and listing frames as UTF-8 text, with double lines folded into
// single ones, and a second run under ISO-8859-2 has to give the same frames for the same keys.
// For that, the emulated screen gets its byte table, built with iconv, before the first wait. Two
// further tests type Czech letters as single bytes and check that a C or POSIX locale still yields
// UTF-8 output. Raw output is searched for C1 bytes after the program has exited, so its closing
// sequences are covered too.
const std::vector<std::string> LATIN2_LOCALE = {"LANG=cs_CZ.ISO-8859-2", "LC_ALL=cs_CZ.ISO-8859-2",
                                                std::string("LOCPATH=") + MORVEX_TEST_LOCPATH};

// Converts each byte from 0xA0 to 0xFF by itself, so that the index is the byte less 0xA0: 0xE8
// goes to index 72 and holds U+010D, č.
std::array<char32_t, 96> latin2_upper_half() {
    std::array<char32_t, 96> characters{};
    // The byte order is part of the name because plain UTF-32 may put a byte order mark first,
    // which would fill the four bytes of out.
    const iconv_t converter = ::iconv_open("UTF-32LE", "ISO-8859-2");
    for (int byte = 0xA0; byte < 0x100; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[4] = {};
        // iconv moves these pointers and lowers the counts, so every byte starts with fresh ones.
        char* in_at = &in;
        char* out_at = reinterpret_cast<char*>(out);
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        ::iconv(converter, &in_at, &in_left, &out_at, &out_left);
        // The fourth byte is zero for every Unicode character and is left out. For č the bytes 0D
        // 01 00 00 give 0x0D | 0x01 << 8 = 0x10D.
        characters[static_cast<std::size_t>(byte - 0xA0)] =
            static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16);
    }
    ::iconv_close(converter);
    return characters;
}

// A frame as a UTF-8 terminal shows it, with the double lines as the single ones of the
// line-drawing set.
std::vector<std::string> with_single_lines(std::vector<std::string> frame) {
    const std::pair<const char*, const char*> lines[] = {
        {"═", "─"}, {"║", "│"}, {"╔", "┌"}, {"╗", "┐"}, {"╚", "└"}, {"╝", "┘"},
        {"╠", "├"}, {"╣", "┤"}, {"╦", "┬"}, {"╩", "┴"}, {"╬", "┼"}};
    // Each search starts at the front of the row again and ends when no double line is left; no
    // replacement is itself a double line, so the loop terminates.
    for (std::string& row : frame)
        for (const auto& [double_line, single_line] : lines)
            for (std::size_t at; (at = row.find(double_line)) != std::string::npos;)
                row.replace(at, std::string_view(double_line).size(), single_line);
    return frame;
}

// Fits single-byte output only: UTF-8 text has continuation bytes in this range, such as 8D in č
// (C4 8D).
bool holds_c1_control(const std::string& output) {
    return std::any_of(output.begin(), output.end(), [](char byte) {
        // Without the casts a signed char would hold 0x9B as -101 and never reach the range.
        return static_cast<unsigned char>(byte) >= 0x80 && static_cast<unsigned char>(byte) < 0xA0;
    });
}

// keys_back has to lead to the menu again, since the next step begins by waiting for it. The
// menu's own step sends nothing either way.
struct Step {
    const char* name;
    const char* keys; // from the menu
    Condition shown;
    const char* keys_back;
};

TEST(EightBitLocaleTest, TheScreensComeInTheLocalesSetWithTheirFramesAsLines) {
    const Step steps[] = {
        {"the menu", "", menu_shown(), ""},
        {"the help page", "n", help_shown(), " "},
        {"a listing", "sverbs\r", listing_footer_shown(), "\r"},
    };
    const std::string dictionary =
        testing::record_bytes({testing::make_entry("go", "jít", "went", "gone"),
                               testing::make_entry("lie", "ležet", "lay", "lain")});
    // Filled in the order of steps, so the second run finds its expected frame under the same
    // index.
    std::vector<std::vector<std::string>> in_utf8;
    {
        PtySession session;
        // The file has to be there before the listing step types its name; the directory belongs
        // to the session, so each run writes its own copy.
        testing::write_file(session.working_directory() / "verbs.slv", dictionary);
        for (const Step& step : steps) {
            ASSERT_TRUE(session.wait_for(menu_shown()));
            session.send(step.keys);
            ASSERT_TRUE(session.wait_for(step.shown)) << step.name;
            in_utf8.push_back(with_single_lines(frame_of(session.screen())));
            session.send(step.keys_back);
        }
    }
    PtySession session(Launch{{MORVEX_BINARY}, {}, LATIN2_LOCALE});
    session.use_single_byte_charset(latin2_upper_half());
    testing::write_file(session.working_directory() / "verbs.slv", dictionary);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(steps[i].name);
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send(steps[i].keys);
        ASSERT_TRUE(session.wait_for(steps[i].shown));
        EXPECT_EQ(frame_of(session.screen()), in_utf8[i]);
        session.send(steps[i].keys_back);
    }
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_FALSE(holds_c1_control(session.output()));
    // The terminal is back in its own character set for the shell.
    ASSERT_NE(session.output().rfind("\x1b(0"), std::string::npos);
    // The last switch of each kind counts: a frame drawn after the final ESC ( B would leave ESC (
    // 0 behind it and fail here.
    EXPECT_LT(session.output().rfind("\x1b(0"), session.output().rfind("\x1b(B"));
}

TEST(EightBitLocaleTest, TypedCzechLettersAreReadInTheLocalesSet) {
    PtySession session(Launch{{MORVEX_BINARY}, {}, LATIN2_LOCALE});
    session.use_single_byte_charset(latin2_upper_half());
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("h");
    ASSERT_TRUE(session.wait_for(score_line_shown()));
    session.send("\xE8\xF8\xB9\xBE\xF9"); // čřšžů in ISO-8859-2
    // Five bytes have to fill exactly five cells; the blank at the end of the text shows that no
    // sixth glyph follows.
    ASSERT_TRUE(session.wait_for(text_at(57, 22, "čřšžů ")));
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_FALSE(holds_c1_control(session.output()));
}

TEST(EightBitLocaleTest, ACOrPosixLocaleKeepsUtfEight) {
    for (const char* locale : {"C", "POSIX"}) {
        SCOPED_TRACE(locale);
        PtySession session(Launch{
            {MORVEX_BINARY}, {}, {std::string("LANG=") + locale, std::string("LC_ALL=") + locale}});
        ASSERT_TRUE(session.wait_for(menu_shown()));
        // Searched in the raw bytes, not on the decoded screen, so á must have gone out as C3 A1.
        EXPECT_NE(session.output().find("ápověda"), std::string::npos);
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    }
}

} // namespace
} // namespace morvex::e2e
