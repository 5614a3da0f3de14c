// A word list's lines counted and measured as the pieces of a read come: the line ends of every
// kind of file, UTF-16 code units whose bytes are no line ends, and each bound met exactly and
// passed by one, wherever the pieces are cut.
#include <gtest/gtest.h>

#include "wordlist/input_bounds.hpp"

namespace morvex::wordlist {
namespace {

using Bound = Overrun::Bound;

Overrun measured(std::string_view text, const TextBounds& bounds, std::size_t piece_bytes,
                 std::optional<Encoding> forced = std::nullopt) {
    TextMeasure measure(bounds, forced);
    for (std::size_t at = 0; at < text.size(); at += piece_bytes)
        if (!measure.take(text.substr(at, piece_bytes))) break;
    return measure.overrun();
}

// Each code unit of the text as two bytes, in the order the encoding has them.
std::string utf16(std::u16string_view text, bool big_endian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(TextMeasure, LinesAreCountedAndMeasuredAsTheFileEndsThem) {
    // Three lines of five bytes, in twenty bytes: one short of three such lines ended by CR LF.
    const TextBounds small{20, 3, 5};
    const struct {
        std::string text;
        std::optional<Encoding> forced;
        Bound bound;
        std::size_t line;
    } cases[] = {
        {"aaaaa\nbbbbb\nccccc\n", {}, Bound::none, 0},
        {"aaaaa\r\nbbbbb\r\nccccc", {}, Bound::none, 0},
        {"a\rb\rc\r", {}, Bound::none, 0},
        {"a\nb\nc\nd", {}, Bound::lines, 0},
        {"a\rb\rc\rd", {}, Bound::lines, 0},
        {"\n\n\n\n", {}, Bound::lines, 0},
        {"\r\n\r\n\r\n\r", {}, Bound::lines, 0},
        {"aaaaa\nbbbbbb\n", {}, Bound::line_bytes, 2},
        {"a\r\r\n", {}, Bound::none, 0},
        {"aaaaa\r\nbbbbb\r\nccccc\r\n", {}, Bound::bytes, 0},
        // A letter's bytes end no line in UTF-16: U+010D, č, is 0D 01 there.
        {utf16(u"\uFEFFč\nčč\nč", false), {}, Bound::none, 0},
        {utf16(u"\uFEFFč\nčč\nč", true), {}, Bound::none, 0},
        {utf16(u"ččč\r\nč", false), Encoding::utf16le, Bound::line_bytes, 1},
        {utf16(u"č\nč\nč\nč", true), Encoding::utf16be, Bound::lines, 0},
        {utf16(u"čč\nč", false), Encoding::utf16, Bound::none, 0},
        // Read as Windows-1250, the same bytes hold carriage returns.
        {utf16(u"č\nč\n", false), Encoding::windows1250, Bound::lines, 0},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece_bytes : {c.text.size(), std::size_t{1}, std::size_t{3}}) {
            const Overrun overrun = measured(c.text, small, piece_bytes, c.forced);
            EXPECT_EQ(overrun.bound, c.bound) << testing::PrintToString(c.text) << piece_bytes;
            EXPECT_EQ(overrun.line, c.line) << testing::PrintToString(c.text) << piece_bytes;
        }
    }
}

TEST(TextMeasure, AWordListsBoundsAreMetAndPassedByOne) {
    const std::string longest(WORD_LIST_BOUNDS.line_bytes, 'a');
    const std::string full_lines(WORD_LIST_BOUNDS.lines, '\n');
    // Lines a byte short of the longest, with their line feeds, fill the bytes there are.
    const std::size_t filling_lines = WORD_LIST_BOUNDS.bytes / longest.size();
    const auto filled = [&](std::size_t lines, std::string_view end) {
        TextMeasure measure(WORD_LIST_BOUNDS, std::nullopt);
        const std::string line = longest.substr(1) + "\n";
        for (std::size_t k = 0; k < lines; ++k) measure.take(line);
        measure.take(end);
        return measure.overrun().bound;
    };
    EXPECT_EQ(measured(longest + "\n", WORD_LIST_BOUNDS, 65536).bound, Bound::none);
    EXPECT_EQ(measured("\n" + longest + "a", WORD_LIST_BOUNDS, 65536).bound, Bound::line_bytes);
    EXPECT_EQ(measured("\n" + longest + "a", WORD_LIST_BOUNDS, 65536).line, 2u);
    EXPECT_EQ(measured(full_lines, WORD_LIST_BOUNDS, 65536).bound, Bound::none);
    EXPECT_EQ(measured(full_lines + "a", WORD_LIST_BOUNDS, 65536).bound, Bound::lines);
    EXPECT_EQ(filled(filling_lines, ""), Bound::none);
    EXPECT_EQ(filled(filling_lines, "a"), Bound::bytes);
}

TEST(TextMeasure, NothingIsTakenOncePastABound) {
    TextMeasure measure({20, 3, 5}, std::nullopt);
    EXPECT_TRUE(measure.take("aaaaa"));
    EXPECT_FALSE(measure.take("a"));
    EXPECT_FALSE(measure.take("\n"));
    EXPECT_EQ(measure.overrun().bound, Bound::line_bytes);
}

} // namespace
} // namespace morvex::wordlist
