// The presets links of version 2 deflate against: every one a link may name is built in, and the
// newest is the starter as it is now, so that the lists teachers draw from it stay short.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "wordlist/link_codec.hpp"
#include "wordlist/link_presets.hpp"

namespace morvex::wordlist {
namespace {

TEST(LinkPresetsTest, EveryPresetALinkMayNameIsBuiltInInItsOrder) {
    ASSERT_EQ(shipped_link_presets().size(), LINK_PRESETS.size())
        << "data/presets/ and LINK_PRESETS name different presets";
    for (std::size_t i = 0; i < LINK_PRESETS.size(); ++i) {
        EXPECT_EQ(shipped_link_presets()[i].id, LINK_PRESETS[i]);
        EXPECT_FALSE(shipped_link_presets()[i].text.empty());
    }
    EXPECT_FALSE(link_preset_text("T0"));
}

TEST(LinkPresetsTest, TheNewestPresetIsTheStarterAsItIsNow) {
    std::ifstream file(STARTER_TSV, std::ios::binary);
    const std::string starter{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(starter.empty());
    EXPECT_TRUE(link_preset_text(NEWEST_LINK_PRESET) == starter)
        << "data/TuLo.tsv changed: freeze it as a new preset in data/presets/ and name it last "
           "in LINK_PRESETS, leaving the older ones as they are";
}

} // namespace
} // namespace morvex::wordlist
