// The link's encoding on its own: what it carries comes back whole, and every damaged, cut,
// oversized, later or hostile link is refused before its word list reaches the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "wordlist/dictionary_link.hpp"
#include "wordlist/raw_deflate.hpp"

namespace morvex::wordlist {
namespace {

const std::string SITE = "https://morvex.test/trida/";
// Two lines of four fields parted by tabs. The Czech letters take two bytes each in UTF-8, so a
// read that gives this back has carried more than ASCII.
const std::string TSV = "understand\trozumět\tunderstood\tunderstood\ngo\tjít\twent\tgone\n";

// Makes a link that the test expects to succeed. The refusal's message is streamed only when the
// expectation fails, so std::get never meets the wrong alternative; after a failure the empty
// string lets the test run on.
std::string link_to(std::string_view name, std::string_view tsv) {
    auto link = make_dictionary_link(SITE, name, tsv);
    EXPECT_TRUE(std::holds_alternative<std::string>(link)) << std::get<LinkError>(link).message;
    return std::holds_alternative<std::string>(link) ? std::get<std::string>(link) : "";
}

// The reason a link is refused, or an empty string when it reads. Comparing with "" is therefore
// how the tests tell an accepted link from a refused one.
std::string refusal(std::string_view link) {
    auto read = read_dictionary_link(link);
    return std::holds_alternative<LinkError>(read) ? std::get<LinkError>(read).message : "";
}

TEST(DictionaryLinkTest, CarriesTheNameAndTheWordListWholeInAPlainFragment) {
    const std::string link = link_to("Třída 7.A", TSV);
    // The name travels as percent-encoded UTF-8: ř becomes %C5%99, í becomes %C3%AD and the space
    // %20, while letters, digits and the dot stay bare.
    EXPECT_TRUE(link.starts_with(SITE + "#slovnik=T%C5%99%C3%ADda%207.A&v2=T1.")) << link;
    EXPECT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     "0123456789-_.~%:/#=&"),
              std::string::npos);
    EXPECT_TRUE(looks_like_link(link));
    const auto read = read_dictionary_link(link);
    ASSERT_TRUE(std::holds_alternative<LinkedDictionary>(read)) << refusal(link);
    EXPECT_EQ(std::get<LinkedDictionary>(read).name, "Třída 7.A");
    EXPECT_EQ(std::get<LinkedDictionary>(read).tsv, TSV);
}

// The starter's own lines deflate to little more than references into the preset: a cut there
// takes whole verbs at once.
TEST(DictionaryLinkTest, EveryLinkCutShortIsDamagedNotFewerVerbs) {
    std::ifstream starter(STARTER_TSV, std::ios::binary);
    const std::string starter_tsv{std::istreambuf_iterator<char>(starter), {}};
    // Each length from 0 to one short of the whole is tried, so cuts fall in the address, the
    // name, the version and the data alike; none of them may read as a shorter list.
    for (const std::string& link : {link_to("TuLo", TSV), link_to("Třída 7.A", starter_tsv)})
        for (std::size_t length = 0; length < link.size(); ++length)
            EXPECT_NE(refusal(link.substr(0, length)), "") << "cut to " << length;
}

TEST(DictionaryLinkTest, DamagedLaterAndHostileLinksAreRefusedWithTheirReason) {
    const std::string good = link_to("TuLo", TSV);
    std::string flipped = good;
    // The new character always differs from the old and stays in the data's base32 alphabet, so
    // the damage has to be found in what the characters decode to. The third from the end carries
    // data bits only, where the very last may hold spare ones.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    // Runs from "&v2=" to the end, as in "&v2=T1.DATA". In the cases below substr(4) leaves
    // "T1.DATA" to go behind another key, and the cut from the dot leaves ".DATA", a list without
    // its name.
    const std::string data = good.substr(good.find("&v2="));
    const std::string damaged = "the link is damaged or cut short: ask for it again, whole";
    const std::string badly_named = "the link names its dictionary as no dictionary is named";
    // Each badly named case carries the good link's data, so the name alone can bring the refusal.
    // One A too many is damage, but 4000 too many are reported as length: the length is judged
    // before the contents.
    const struct {
        std::string link;
        std::string refusal;
    } cases[] = {
        {flipped, damaged},
        {good + "A", damaged},
        {SITE + "#slovnik=TuLo&v2=T1." + std::string(40, '*'), damaged},
        {SITE + "#slovnik=TuLo&v2=T1.abc", damaged},
        {SITE + "#v2=" + data.substr(4), damaged},
        {SITE + "#slovnik=TuLo&v3=" + data.substr(4),
         "the link was made by a later morvex"},
        {SITE + "#slovnik=TuLo&v2=" + data.substr(data.find('.')),
         "the link names a word list only a later morvex has"},
        {SITE + "#slovnik=..%2Fetc%2Fpasswd" + data, badly_named},
        {SITE + "#slovnik=a%2Fb" + data, badly_named},
        {SITE + "#slovnik=.skryty" + data, badly_named},
        {SITE + "#slovnik=%3Cb%3Ex%3C%2Fb%3E" + data, badly_named},
        {SITE + "#slovnik=a%0Ab" + data, badly_named},
        {SITE + "#slovnik=a%C2%85b" + data, badly_named},
        {SITE + "#slovnik=%FF%FE" + data, badly_named},
        {SITE + "#slovnik=a%2" + data, badly_named},
        {SITE + "#slovnik=" + data, badly_named},
        {SITE + "#slovnik=" + std::string(65, 'a') + data, badly_named},
        {good + std::string(MAX_LINK_CHARS, 'A'),
         "the link is " + std::to_string(good.size() + MAX_LINK_CHARS) +
             " characters long, longer than any morvex makes (4000 at most)"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.link), c.refusal) << c.link;
}

TEST(DictionaryLinkTest, AListTooLongForALinkOrANameNoLinkCarriesMakesNone) {
    // Letters at random compress to about three quarters: far beyond the bar.
    std::mt19937 random(7);
    // 400 lines of 12 random letters hold about 4.7 bits a letter, some 2820 bytes however well
    // they are packed. Base32 spends 8 characters on 5 bytes, which makes over 4500 characters
    // against the 4000 allowed.
    std::string tsv;
    for (int line = 0; line < 400; ++line) {
        for (int k = 0; k < 12; ++k) tsv += static_cast<char>('a' + random() % 26);
        tsv += "\ta\tb\tc\n";
    }
    const auto too_long = make_dictionary_link(SITE, "Velký", tsv);
    ASSERT_TRUE(std::holds_alternative<LinkError>(too_long));
    // Only the end of the message is compared, since the length it begins with depends on how well
    // the list was compressed.
    EXPECT_TRUE(std::get<LinkError>(too_long).message.ends_with(
        "characters long, and chat programs and browsers carry links whole up to 4000: split "
        "the list"))
        << std::get<LinkError>(too_long).message;
    for (const std::string& name :
         std::vector<std::string>{"", "a/b", ".skryty", "a\tb", std::string(65, 'x')})
        EXPECT_TRUE(std::holds_alternative<LinkError>(make_dictionary_link(SITE, name, TSV)))
            << name;
}

TEST(DictionaryLinkTest, InflatingStopsWhereTheTakerStopsItAndAtAStreamCutShort) {
    const std::string zeros(1000000, '\0');
    const std::string stream = deflate_raw(zeros).value();
    std::string inflated;
    const auto keep = [&](std::string_view piece) {
        inflated += piece;
        return true;
    };
    EXPECT_EQ(inflate_raw(stream, keep), Inflation::whole);
    EXPECT_EQ(inflated, zeros);

    std::size_t taken = 0;
    // The piece that crosses 1000 bytes is counted before the taker says no, so the total may pass
    // 1000 by a piece. The bound below asks only that under a tenth of the million zeros came out.
    const auto first_kilobytes = [&](std::string_view piece) {
        taken += piece.size();
        return taken <= 1000;
    };
    EXPECT_EQ(inflate_raw(stream, first_kilobytes), Inflation::stopped);
    EXPECT_LT(taken, zeros.size() / 10);

    const auto any = [](std::string_view) { return true; };
    // A stream must end exactly where its bytes end: one byte missing and one byte left over are
    // both damage, even with a taker that accepts everything.
    EXPECT_EQ(inflate_raw(stream.substr(0, stream.size() - 1), any), Inflation::damaged);
    EXPECT_EQ(inflate_raw(stream + "x", any), Inflation::damaged);
}

// Bombs: a few kilobytes of link that unpack to megabytes, their checksums right.
TEST(DictionaryLinkTest, ALinkUnpackingToMoreThanAWordListCanBeIsRefused) {
    const std::string refused =
        "the link unpacks to more than a word list can be, at most 131070 lines of at most 65536 "
        "bytes and 19660564 bytes in all: no morvex makes such a link; ask for one made by "
        "morvex-dict link";
    // The zeros form one line far over 65536 bytes, the newlines are far more than 131070 lines,
    // and the last is one byte over the longest line. All stay below the bound on bytes in all.
    for (const std::string& unpacked :
         {std::string(2000000, '\0'), std::string(2000000, '\n'), std::string(65537, 'a')}) {
        const std::string bomb = link_to("bomb", unpacked);
        // Deflate shrinks at most about 1032 to 1, so two million equal bytes come to some 1940
        // bytes and 3100 characters. The link must fit, or it would be refused for its length and
        // the unpacking never tested.
        ASSERT_LE(bomb.size(), MAX_LINK_CHARS);
        EXPECT_EQ(refusal(bomb), refused) << unpacked.size();
    }
    // A list of the longest lines and the most lines a word list has still comes through.
    for (const std::string& tsv :
         {std::string(65536, 'a') + "\n", std::string(131070, '\n'), std::string(65536, '\0')}) {
        // The newline is not counted in a line's length: 65536 letters and a newline are 65537
        // bytes and still pass, where 65537 letters are refused above.
        const auto read = read_dictionary_link(link_to("edge", tsv));
        ASSERT_TRUE(std::holds_alternative<LinkedDictionary>(read));
        EXPECT_EQ(std::get<LinkedDictionary>(read).tsv, tsv);
    }
}

} // namespace
} // namespace morvex::wordlist
