// Terminal bytes to PC keys: characters, two-code keys, the escape delay and swallowed sequences.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "console/terminal/key_decoder.hpp"

namespace morvex {
namespace {

// Feeds KeyDecoder the bytes a terminal sends and compares the keys it appends to the caller's
// vector. The decoder keeps unfinished input between calls, so feed may get a whole string or
// single bytes, and timeout settles what is still pending. Answers to terminal queries produce no
// key and are fetched through separate take calls. The helpers ch and scan build the two kinds of
// expected key, a character and a two-code key.
DecodedKey ch(std::uint8_t code) {
    return {DecodedKey::key, PcKey{code, 0}};
}
// A first code of 0 marks a two-code key, and the second is its scan code.
DecodedKey scan(std::uint8_t code) {
    return {DecodedKey::key, PcKey{0, code}};
}

// Uses a new decoder for each call, so nothing pending leaks between cases. Without then_timeout,
// input that is still incomplete at the end yields no key for its unfinished part.
std::vector<DecodedKey> decode(std::string_view bytes, bool then_timeout = false) {
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    decoder.feed(bytes, keys);
    if (then_timeout) decoder.timeout(keys);
    return keys;
}

TEST(KeyDecoderTest, TranslatesWhatTerminalsSend) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<DecodedKey> keys;
    };
    // Character codes are CP852: the UTF-8 pair C4 8D is č and becomes 0x9F. A NUL has to vanish,
    // since a first code of 0 would make the f after it look like a scan code. In the invalid
    // UTF-8 case the lead byte C3 is dropped but the parenthesis after it stays a key. Some
    // literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x07d" would be read as one escape.
    const Case cases[] = {
        {"letters", "aZ", {ch('a'), ch('Z')}},
        {"Czech letters in UTF-8", "\xC4\x8D\xC5\xA0", {ch(0x9F), ch(0xE6)}},
        {"Enter", "\r", {ch(13)}},
        {"line feed alone", "\n", {ch(13)}},
        {"CR LF is one Enter", "\r\n", {ch(13)}},
        {"Delete byte as Backspace", "\x7f", {ch(8)}},
        {"Ctrl+H as Backspace", "\x08", {ch(8)}},
        {"editing controls", "\x13\x01\x04\x06\x11", {ch(19), ch(1), ch(4), ch(6), ch(17)}},
        {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {scan(72), scan(80), scan(77), scan(75)}},
        {"application cursor keys", "\x1bOA\x1bOD", {scan(72), scan(75)}},
        {"Home and End",
         "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1bOH",
         {scan(71), scan(79), scan(71), scan(79), scan(71)}},
        {"editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {scan(82), scan(83), scan(73), scan(81)}},
        {"F1 to F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {scan(59), scan(60), scan(61), scan(62)}},
        {"F5 to F12",
         "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
         {scan(63), scan(64), scan(68), scan(133), scan(134)}},
        {"Linux console F1 and F5", "\x1b[[A\x1b[[E", {scan(59), scan(63)}},
        {"modified keys act as plain ones", "\x1b[1;5A\x1b[3;2~", {scan(72), scan(83)}},
        {"Ctrl+C interrupts", "\x03", {{DecodedKey::interrupt, {}}}},
        {"Ctrl+Z suspends", "\x1a", {{DecodedKey::suspend, {}}}},
        {"unknown sequences are swallowed", "\x1b[99~\x1b[?1;2c\x1b[200~x\x1b[201~", {ch('x')}},
        {"X10 mouse report", "\x1b[M !!a", {ch('a')}},
        {"SGR mouse report", "\x1b[<0;12;5Mb", {ch('b')}},
        {"title report",
         "\x1b]l title\x1b\\c\x1b]0;x\x07"
         "d",
         {ch('c'), ch('d')}},
        {"characters CP852 lacks",
         "\xE2\x82\xAC\xF0\x9F\x98\x80"
         "e",
         {ch('e')}},
        {"invalid UTF-8 is dropped", "\xFF\xC0\xAF\xE0\x80\x80\xC3(", {ch('(')}},
        {"NUL never poses as a two-code key", std::string("\0f", 2), {ch('f')}},
        {"Esc then a letter", "\x1bx", {ch(27), ch('x')}},
        {"Esc Esc",
         "\x1b"
         "\x1b[A",
         {ch(27), scan(72)}},
    };
    // No case gets a timeout, so an Esc must be settled by what follows it: in "Esc Esc" the
    // second Esc releases the first as key 27 and then opens the Up sequence.
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoderTest, EscapeDelayDecidesALoneEsc) {
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    decoder.feed("\x1b", keys);
    // A lone Esc may still be the start of a sequence, so it is held back until more bytes or the
    // timeout decide.
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.timeout(keys);
    EXPECT_EQ(keys, std::vector<DecodedKey>{ch(27)});
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoderTest, SequencesAndCharactersSplitAcrossReadsStillDecode) {
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    // One byte per feed puts a read boundary inside both the F5 sequence and the two bytes of ž,
    // so the decoder's state has to survive between calls.
    for (char byte : std::string("\x1b[15~\xC5\xBE"))
        decoder.feed(std::string_view(&byte, 1), keys);
    EXPECT_EQ(keys, (std::vector<DecodedKey>{scan(63), ch(0xA7)}));
}

TEST(KeyDecoderTest, ACutSequenceIsDroppedAtTheTimeout) {
    // Once a sequence has gone past its Esc, the timeout discards it whole; it does not come out
    // as Esc, '[' and '1'.
    EXPECT_TRUE(decode("\x1b[1", true).empty());
    EXPECT_TRUE(decode("\xC4", true).empty());
    KeyDecoder decoder;
    std::vector<DecodedKey> keys;
    // An unterminated string would swallow all later typing. After the timeout the q must be a key
    // again, not more of the string.
    decoder.feed("\x1b]unterminated", keys);
    decoder.timeout(keys);
    decoder.feed("q", keys);
    EXPECT_EQ(keys, std::vector<DecodedKey>{ch('q')});
}

TEST(KeyDecoderTest, TheTerminalsCursorColourAnswerIsKeptAndNoKey) {
    const struct {
        std::string bytes;
        std::optional<std::string> colour;
    } cases[] = {
        {"\x1b]12;rgb:0000/0000/0000\x07", "rgb:0000/0000/0000"},
        {"\x1b]12;#00ff00\x1b\\", "#00ff00"},
        {"\x1b]12;black\x07", "black"},
        {"\x1b]11;rgb:ffff/ffff/ffff\x07", std::nullopt}, // the background's, not asked for
        {"\x1b]12;\x1b]0;evil\x07", std::nullopt},        // cut short by another string
        {"\x1b]12;rgb:00;00\x07", std::nullopt},          // not a colour's characters
        {"\x1bP12;black\x1b\\", std::nullopt},            // a DCS string
    };
    for (const auto& c : cases) {
        KeyDecoder decoder;
        std::vector<DecodedKey> keys;
        // The x added at the end shows that the string was really left: a decoder still inside it
        // would take the x as text and give no key.
        for (const char byte : c.bytes + "x") decoder.feed(std::string_view(&byte, 1), keys);
        EXPECT_EQ(keys, std::vector<DecodedKey>{ch('x')}) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(decoder.take_cursor_colour(), c.colour) << ::testing::PrintToString(c.bytes);
        // The first take empties the stored answer, so a second must find nothing.
        EXPECT_EQ(decoder.take_cursor_colour(), std::nullopt) << "taken once";
    }
}

// Only a palette of 256 colours has an entry 88 to answer for.
TEST(KeyDecoderTest, AnAnswerForPaletteEntry88TellsA256ColourPaletteOnceAndNoKey) {
    // The entry number has to match in full: 880 begins with 88 and still must not count.
    const struct {
        std::string bytes;
        bool palette_of_256;
    } cases[] = {
        {"\x1b]4;88;rgb:8787/0000/0000\x07", true},
        {"\x1b]4;88;rgb:8787/0000/0000\x1b\\", true},
        {"\x1b]4;17;rgb:0000/0000/5f5f\x07", false}, // an entry the 88 colours have too
        {"\x1b]4;880;rgb:0000/0000/0000\x07", false},
        {"\x1b]12;rgb:8787/0000/0000\x07", false},     // the cursor's colour
        {"\x1bP4;88;rgb:8787/0000/0000\x1b\\", false}, // a DCS string
    };
    for (const auto& c : cases) {
        KeyDecoder decoder;
        std::vector<DecodedKey> keys;
        for (const char byte : c.bytes + "x") decoder.feed(std::string_view(&byte, 1), keys);
        EXPECT_EQ(keys, std::vector<DecodedKey>{ch('x')}) << ::testing::PrintToString(c.bytes);
        EXPECT_EQ(decoder.take_palette_of_256(), c.palette_of_256)
            << ::testing::PrintToString(c.bytes);
        // Taking the answer also clears it, so the same reply cannot be acted on twice.
        EXPECT_FALSE(decoder.take_palette_of_256()) << "taken once";
    }
}

// Two requests asked: their answers are taken in order and no key, typed keys around them stay
// keys, and once both are in the same bytes are Shift+F3 again.
TEST(KeyDecoderTest, CursorReportsAwaitedAreTakenInOrderAndNoKey) {
    // The sequence ESC [ 1 ; 2 R is ambiguous: it reports row 1, column 2, and is also what
    // Shift+F3 sends. Only the number of reports still awaited tells them apart, while a form
    // without numbers is F3 even during the wait.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<DecodedKey> keys;
        std::vector<CursorReport> reports;
    } cases[] = {
        {"two answers", "\x1b[3;1R\x1b[1;1R", {}, {{3, 1}, {1, 1}}},
        {"keys typed before and between",
         "a\x1b[24;7Rb\x1b[24;7R",
         {ch('a'), ch('b')},
         {{24, 7}, {24, 7}}},
        {"a third is Shift+F3", "\x1b[1;2R\x1b[1;2R\x1b[1;2R", {scan(61)}, {{1, 2}, {1, 2}}},
        {"no row and column is F3", "\x1b[R\x1b[5;9R", {scan(61)}, {{5, 9}}},
        {"a private reply is no answer", "\x1b[?1;2R\x1b[2;2R", {}, {{2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        // Has to come before the bytes, as the decoder reads such a sequence as an answer only
        // while one is awaited.
        decoder.await_cursor_reports(2);
        std::vector<DecodedKey> keys;
        for (const char byte : c.bytes) decoder.feed(std::string_view(&byte, 1), keys);
        EXPECT_EQ(keys, c.keys);
        std::vector<CursorReport> reports;
        // Takes reports until none is left, oldest first, so the order is compared as well as the
        // values.
        while (const std::optional<CursorReport> report = decoder.take_cursor_report())
            reports.push_back(*report);
        EXPECT_EQ(reports, c.reports);
        // Each accepted answer lowers the count by one: after the private reply and one real
        // answer, 2 - 1 = 1 is still awaited.
        EXPECT_EQ(decoder.cursor_reports_awaited(), 2 - static_cast<int>(c.reports.size()));
    }
}

// A terminal running ISO-8859-2 types its Czech letters as single bytes.
TEST(KeyDecoderTest, AnEightBitTableTurnsTypedBytesIntoCp852) {
    std::array<std::int16_t, 256> table{};
    // An entry of -1 means the byte has no character. 0x9B keeps it and yields no key, while the
    // plain a decodes although its entry is -1 too.
    table.fill(-1);
    table[0xE8] = 0x9F; // č
    table[0xA9] = 0xE6; // Š
    KeyDecoder decoder;
    decoder.use_single_byte(table);
    std::vector<DecodedKey> keys;
    // The literal is split after \xE8 because the a would otherwise be read as another hex digit.
    decoder.feed("\xE8"
                 "a\x9B\xA9\x1b[A",
                 keys);
    EXPECT_EQ(keys, (std::vector<DecodedKey>{ch(0x9F), ch('a'), ch(0xE6), scan(72)}));
    // As UTF-8, 0xE8 would open a three-byte character and hold back the bytes after it.
    EXPECT_FALSE(decoder.pending()) << "no byte waits as the start of a UTF-8 character";
}

} // namespace
} // namespace morvex
