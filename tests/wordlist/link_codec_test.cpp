// The link codec's steps, composed as the page composes them around the browser's inflate, make
// and read what make_dictionary_link and read_dictionary_link make and read, with the same
// refusals; the check of an inflation holds the bounds and the checksum whoever inflated; and
// links morvex-dict and the page made before read in both.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <variant>
#include <zlib.h>

#include "dictionary/file/crc32.hpp"
#include "wordlist/base32.hpp"
#include "wordlist/base64url.hpp"
#include "wordlist/dictionary_link.hpp"
#include "wordlist/link_presets.hpp"
#include "wordlist/raw_deflate.hpp"

namespace morvex::wordlist {
namespace {

const std::string SITE = "https://morvex.test/trida/";
const std::string TSV = "understand\trozumět\tunderstood\tunderstood\ngo\tjít\twent\tgone\n";
const std::string DAMAGED = "the link is damaged or cut short: ask for it again, whole";
const std::string UNPACKED_PAST =
    "the link unpacks to more than a word list can be, at most 131070 lines of at most 65536 "
    "bytes and 19660564 bytes in all: no morvex makes such a link; ask for one made by "
    "morvex-dict link";

struct Read {
    std::string refusal;
    std::string name, tsv;
};

Read refused(std::string refusal) {
    Read read;
    read.refusal = std::move(refusal);
    return read;
}

std::string_view newest_preset() {
    return link_preset_text(NEWEST_LINK_PRESET).value();
}

// A stored block that is not the last, holding the preset: an inflater that takes no preset
// dictionary, as the browser's, reads a stream deflated against it behind such a block, the
// preset being then the window the stream reaches back into.
std::string stored_block(std::string_view preset) {
    const auto size = static_cast<std::uint16_t>(preset.size());
    std::string block{'\0', char(size & 0xFF), char(size >> 8), char(~size & 0xFF),
                      char((~size >> 8) & 0xFF)};
    return block.append(preset);
}

// The steps as the page takes them: the stream behind the preset's stored block inflated by
// someone else without a preset, who keeps the first bytes past the limit and then stops, or
// keeps what came out before the stream failed; the preset's bytes dropped.
Read read_as_the_page(std::string_view link) {
    PackedLink packed;
    if (std::optional<LinkError> refusal = unpack_link(link, packed))
        return refused(refusal->message);
    const std::string_view preset = link_preset_text(packed.preset).value_or("");
    const std::size_t limit = preset.size() + LINK_BOUNDS.bytes;
    std::string tsv;
    Inflation ending = inflate_raw((preset.empty() ? "" : stored_block(preset)) + packed.deflated,
                                   [&](std::string_view piece) {
                                       tsv += piece;
                                       return tsv.size() <= limit;
                                   });
    if (ending == Inflation::stopped) tsv.resize(limit + 1);
    tsv.erase(0, std::min(tsv.size(), preset.size()));
    if (std::optional<LinkError> refusal = check_unpacked(tsv, ending, packed.tsv_crc))
        return refused(refusal->message);
    return {"", packed.name, tsv};
}

Read read_whole(std::string_view link) {
    auto read = read_dictionary_link(link);
    if (auto* error = std::get_if<LinkError>(&read)) return refused(error->message);
    auto& linked = std::get<LinkedDictionary>(read);
    return {"", linked.name, linked.tsv};
}

std::string made(std::string_view name, std::string_view tsv) {
    auto link = make_dictionary_link(SITE, name, tsv);
    EXPECT_TRUE(std::holds_alternative<std::string>(link)) << std::get<LinkError>(link).message;
    return std::holds_alternative<std::string>(link) ? std::get<std::string>(link) : "";
}

// The link packed from the name, a checksum and a stream, whatever they are.
std::string packed(std::string_view name, std::uint32_t crc, std::string_view stream) {
    std::string link;
    const std::optional<LinkError> refusal =
        pack_link(SITE, name, NEWEST_LINK_PRESET, crc, stream, "", link);
    EXPECT_FALSE(refusal) << refusal->message;
    return link;
}

TEST(LinkCodecTest, TheChecksumIsZlibsSoThatLinksMadeWithZlibsStillRead) {
    std::mt19937 random(3);
    std::string noise(1 << 20, '\0');
    for (char& byte : noise) byte = static_cast<char>(random());
    for (const std::string& bytes : {std::string(), std::string(1, '\0'), std::string("123456789"),
                                     TSV, std::string(1000, '\xFF'), noise}) {
        const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
        EXPECT_EQ(crc32_of(bytes), ::crc32(::crc32(0L, Z_NULL, 0), data, uInt(bytes.size())))
            << bytes.size();
    }
    EXPECT_EQ(crc32_of("123456789"), 0xCBF43926u);
}

TEST(LinkCodecTest, TheStepsAroundZlibMakeAndReadWhatMorvexDictMakesAndReads) {
    for (const auto& [name, tsv] : {std::pair<std::string, std::string>{"Třída 7.A", TSV},
                                    {"TuLo", std::string(65536, 'a') + "\n"},
                                    {"edge", std::string(131070, '\n')},
                                    {"~x-y_z.", std::string(65536, '\0')}}) {
        const std::string link = made(name, tsv);
        const std::string stream = deflate_raw(tsv, newest_preset()).value();
        EXPECT_EQ(packed(name, crc32_of(tsv), stream), link);
        PackedLink unpacked;
        ASSERT_FALSE(unpack_link(link, unpacked));
        EXPECT_EQ(unpacked.name, name);
        EXPECT_EQ(unpacked.preset, NEWEST_LINK_PRESET);
        EXPECT_EQ(unpacked.tsv_crc, crc32_of(tsv));
        EXPECT_EQ(unpacked.deflated, stream);
        const Read page = read_as_the_page(link), whole = read_whole(link);
        EXPECT_EQ(page.refusal, "");
        EXPECT_EQ(whole.refusal, "");
        EXPECT_EQ(page.name, name);
        EXPECT_EQ(whole.name, name);
        EXPECT_TRUE(page.tsv == tsv && whole.tsv == tsv) << name;
    }
}

TEST(LinkCodecTest, EveryLinkIsRefusedByTheStepsAsByTheWholeReadWithTheSameReason) {
    const std::string good = made("TuLo", TSV);
    const std::string data = good.substr(good.find("&v2="));
    const std::string base32 = data.substr(data.find('.') + 1);
    std::string flipped = good;
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    const std::string stream = deflate_raw(TSV, newest_preset()).value();
    const struct {
        std::string link;
        std::string refusal;
    } cases[] = {
        {good, ""},
        {flipped, DAMAGED},
        {good + "A", DAMAGED},
        {good.substr(0, good.size() - 1), DAMAGED},
        {good.substr(0, good.find('#')), DAMAGED},
        {SITE + "#slovnik=TuLo&v1=" + std::string(40, '*'), DAMAGED},
        {SITE + "#slovnik=TuLo&v1=AAAAAA", DAMAGED},
        {SITE + "#slovnik=TuLo&v2=T1." + std::string(40, '*'), DAMAGED},
        {SITE + "#slovnik=TuLo&v2=T1.AAAAAAA", DAMAGED},
        {SITE + "#slovnik=TuLo&v2=T1" + base32, DAMAGED},
        // The stream deflated against a preset, read as one of version 1 without it.
        {SITE + "#slovnik=TuLo&v1=" + base64url_encode(base32_decode(base32).value()), DAMAGED},
        {SITE + "#slovnik=TuLo&v3=" + data.substr(4), "the link was made by a later morvex"},
        {SITE + "#slovnik=TuLo&v2=T9." + base32,
         "the link names a word list only a later morvex has"},
        {SITE + "#slovnik=..%2Fetc" + data,
         "the link names its dictionary as no dictionary is named"},
        {SITE + "#slovnik=a%0Ab" + data, "the link names its dictionary as no dictionary is named"},
        {good + std::string(MAX_LINK_CHARS, 'A'),
         "the link is " + std::to_string(good.size() + MAX_LINK_CHARS) +
             " characters long, longer than any morvex makes (4000 at most)"},
        // The stream whole, the checksum another list's.
        {packed("TuLo", crc32_of(TSV) ^ 1, stream), DAMAGED},
        {packed("TuLo", crc32_of(TSV), stream.substr(0, stream.size() - 2)), DAMAGED},
        {packed("TuLo", crc32_of(TSV), stream + "x"), DAMAGED},
        {made("bomb", std::string(2000000, '\0')), UNPACKED_PAST},
        {made("bomb", std::string(2000000, '\n')), UNPACKED_PAST},
        {made("bomb", std::string(65537, 'a')), UNPACKED_PAST},
        // An assignment's key that is none: too short, too long, not base32.
        {SITE + "#slovnik=TuLo&ukol=AAAAAAAAAAAAAAA" + data, DAMAGED},
        {SITE + "#slovnik=TuLo&ukol=AAAAAAAAAAAAAAAAAA" + data, DAMAGED},
        {SITE + "#slovnik=TuLo&ukol=aaaaaaaaaaaaaaa1" + data, DAMAGED},
        {SITE + "#slovnik=TuLo&ukol=" + data, DAMAGED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_as_the_page(c.link).refusal, c.refusal) << c.link;
        EXPECT_EQ(read_whole(c.link).refusal, c.refusal) << c.link;
    }
}

TEST(LinkCodecTest, AnAssignmentsKeyComesBackWithTheListAndStaysInTheQrCodesByteMode) {
    const std::string key = base32_encode(std::string(ASSIGNMENT_KEY_BYTES, '\x5A'));
    ASSERT_TRUE(is_assignment_key(key));
    auto link = make_dictionary_link(SITE, "Třída 7.A", TSV, key);
    ASSERT_TRUE(std::holds_alternative<std::string>(link));
    const std::string& text = std::get<std::string>(link);
    EXPECT_LT(text.find("&ukol=" + key), link_data_offset(text));
    auto read = read_dictionary_link(text);
    ASSERT_TRUE(std::holds_alternative<LinkedDictionary>(read));
    EXPECT_EQ(std::get<LinkedDictionary>(read).assignment, key);
    EXPECT_EQ(std::get<LinkedDictionary>(read).tsv, TSV);
    EXPECT_EQ(read_as_the_page(text).refusal, "");
    auto plain = read_dictionary_link(made("Třída 7.A", TSV));
    EXPECT_EQ(std::get<LinkedDictionary>(plain).assignment, "");
}

// Whoever inflated the stream says how it ended; the bounds come before the ending and the
// checksum, since past a bound the inflation stops wherever it was.
TEST(LinkCodecTest, TheCheckHoldsTheBoundsTheEndingAndTheChecksum) {
    const std::uint32_t crc = crc32_of(TSV);
    std::string at_the_bound;
    while (at_the_bound.size() + 65537 <= LINK_BOUNDS.bytes)
        at_the_bound += std::string(65536, 'a') + "\n";
    at_the_bound += std::string(LINK_BOUNDS.bytes - at_the_bound.size(), 'a');
    const struct {
        std::string tsv;
        Inflation ending;
        std::uint32_t crc;
        std::string refusal;
    } cases[] = {
        {TSV, Inflation::whole, crc, ""},
        {TSV, Inflation::whole, crc ^ 0x80000000u, DAMAGED},
        {TSV, Inflation::damaged, crc, DAMAGED},
        {TSV.substr(0, 10), Inflation::damaged, crc, DAMAGED},
        {TSV, Inflation::stopped, crc, UNPACKED_PAST},
        {"", Inflation::whole, crc32_of(""), ""},
        {std::string(131070, '\n'), Inflation::whole, crc32_of(std::string(131070, '\n')), ""},
        {std::string(131071, '\n'), Inflation::whole, crc32_of(std::string(131071, '\n')),
         UNPACKED_PAST},
        {std::string(65537, 'a'), Inflation::damaged, 0, UNPACKED_PAST},
        {at_the_bound, Inflation::whole, crc32_of(at_the_bound), ""},
        {at_the_bound + "a", Inflation::whole, 0, UNPACKED_PAST},
    };
    for (const auto& c : cases) {
        const std::optional<LinkError> refusal = check_unpacked(c.tsv, c.ending, c.crc);
        EXPECT_EQ(refusal ? refusal->message : "", c.refusal)
            << c.tsv.size() << " bytes, ending " << static_cast<int>(c.ending);
    }
}

TEST(LinkCodecTest, PackingRefusesANameNoLinkCarriesAndALinkTooLong) {
    std::string link;
    const std::optional<LinkError> named =
        pack_link(SITE, "a/b", NEWEST_LINK_PRESET, 0, "x", "", link);
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->message.starts_with("\"a/b\" cannot be named in a link")) << named->message;
    // The longest stream a link holds, then one byte more: base32 grows by one or two characters.
    std::string stream;
    while (!pack_link(SITE, "a", NEWEST_LINK_PRESET, 0, stream + 'x', "", link)) stream += 'x';
    EXPECT_GE(link.size(), MAX_LINK_CHARS - 1);
    const std::optional<LinkError> too_long =
        pack_link(SITE, "a", NEWEST_LINK_PRESET, 0, stream + 'x', "", link);
    ASSERT_TRUE(too_long);
    EXPECT_EQ(too_long->message, "the link would be " + std::to_string(link.size()) +
                                     " characters long, and chat programs and browsers carry "
                                     "links whole up to 4000: split the list");
    EXPECT_GT(link.size(), MAX_LINK_CHARS);
}

// The same dictionary's links of version 1 as morvex-dict made it before the codec was split, with
// zlib's CRC-32, and as the page made it with node's CompressionStream, whose deflate is another;
// and of version 2 against the first preset, the starter as it was when links of version 2 began,
// which reads whatever the starter has become since.
TEST(LinkCodecTest, LinksMorvexDictAndThePageMadeRead) {
    const std::string by_morvex_dict =
        "https://morvex.test/trida/#slovnik=T%C5%99%C3%ADda%207.A&v1=AZ4Efk2NSw7DIAxE1_YpUG7mBEcgA"
        "a7AJCJXyapnaQ9WN1WlbObzZjG9eK5NqXiocvT8PhX6j4n4W8SZF8kMTV9PdY3BOuXLDOMSRAxuY65kcwQD1i8t2G"
        "i4KcQJHnL4SltUaBS9C_HvuKYBifX7vybeTWQv-AE";
    const std::string by_the_page =
        "https://morvex.test/trida/#slovnik=T%C5%99%C3%ADda%207.A&v1=AZ4Efk2NQQ7DIAwEz-YVKD8zYAQS4"
        "AibROQrOfUt7cOqJKrUy87OXna0QF0UW4DOx6ifU2E8G3P4q8aR50og-n6pFQJHHusNrmR8YhaCbbqOaiWDT5ff2Y"
        "zgtEvKC6x8hI5bVhDMwab8o4llQiG9_mOhHWLhvZkv";
    const std::string against_the_first_preset =
        "https://morvex.test/trida/#slovnik=T%C5%99%C3%ADda%207.A&v2=T1.AGPAI7RDHZ3PDDZEUGGC3AA2U4"
        "UMGC6A5JPECKJDKMEZQMFKQC7ANF7RYANF6IJDCNDOH2EUAIAA";
    ASSERT_NE(by_the_page, by_morvex_dict);
    for (const std::string& link : {by_morvex_dict, by_the_page, against_the_first_preset}) {
        const Read read = read_whole(link);
        EXPECT_EQ(read_as_the_page(link).tsv, read.tsv);
        EXPECT_EQ(read.refusal, "");
        EXPECT_EQ(read.name, "Třída 7.A");
        EXPECT_EQ(read.tsv, "understand\trozumět\tunderstood\tunderstood\n"
                            "become\tstát se\tbecame\tbecome\n"
                            "choose\tvybrat si\tchose\tchosen\n"
                            "say \"hi\"\tpozdravit\tsaid hi\tsaid hi\n"
                            "fly\tletět\tflew\tflown\n");
    }
}

} // namespace
} // namespace morvex::wordlist
