// The cost of listing the largest dictionary on a real terminal, from Enter on its name to
// "stiskni ENTER" with every pause answered at once: the time taken and the bytes sent to the
// terminal. Reported as figures, held to no timing.
#include <iostream>

#include "dictionary_screens.hpp"

namespace morvex::e2e {
namespace {

constexpr int LARGEST_DICTIONARY = 65535;

using ListingVolumeTest = MorvexTest;

TEST_F(ListingVolumeTest, TheLargestDictionaryIsListedToItsLastRow) {
    write_file(session.working_directory() / "max.slv",
               record_bytes(numbered_entries(LARGEST_DICTIONARY)));
    session.send("s");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku, ze ktereho")));
    session.send("max");
    ASSERT_TRUE(session.wait_for(text_at(59, 4, "max")));

    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> shown_at;
    const std::size_t bytes_before = session.bytes_received();
    const Clock::time_point started = Clock::now();
    // The eleven pause keys typed ahead of the listing.
    session.send("\r" + std::string(11, ' '));
    const Condition last_row_shown = [&shown_at](const Screen& screen) {
        const bool shown =
            enter_prompt_on(24)(screen) && screen.row_text(22) == numbered_row(LARGEST_DICTIONARY);
        if (shown && !shown_at) shown_at = Clock::now();
        return shown;
    };
    ASSERT_TRUE(session.wait_for(last_row_shown, 120s));
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(*shown_at - started).count();
    const std::size_t bytes = session.bytes_received() - bytes_before;
    ::testing::Test::RecordProperty("largest_listing_milliseconds", static_cast<int>(milliseconds));
    ::testing::Test::RecordProperty("largest_listing_bytes", static_cast<int>(bytes));
    std::cout << "largest_listing: " << LARGEST_DICTIONARY << " entries, " << milliseconds
              << " ms, " << bytes << " bytes\n";

    EXPECT_TRUE(bottom_border_at(session.screen(), 23));
    EXPECT_EQ(session.row_text(21), numbered_row(LARGEST_DICTIONARY - 1));
    session.send("\r");
    EXPECT_TRUE(session.wait_for(menu_shown()));
}

} // namespace
} // namespace morvex::e2e
