// How many bytes the program sends to the terminal: the first menu frame, a sound switch redraw,
// the score line and one typed key. Reported as figures, held to loose bounds only.
#include <iostream>

#include "morvex_fixture.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

using OutputVolumeTest = MorvexTest;

void report(const char* name, std::size_t count, const char* unit = "bytes") {
    ::testing::Test::RecordProperty(name, static_cast<int>(count));
    std::cout << name << ": " << count << " " << unit << "\n";
}

TEST_F(OutputVolumeTest, OnlyWhatChangedIsSent) {
    const std::size_t first_frame = session.bytes_received();
    report("first_menu_frame", first_frame);
    // Every written cell of the banner and the menu takes at least one byte.
    std::size_t written_cells = 0;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (session.cell(column, row).text != " ") ++written_cells;
    report("first_menu_frame_written_cells", written_cells, "cells");
    EXPECT_GE(first_frame, written_cells);
    EXPECT_LT(first_frame, 16384u);

    std::size_t before = session.bytes_received();
    session.send("y");
    ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::SOUND_OFF_MENU_ROW)));
    const std::size_t sound_switch = session.bytes_received() - before;
    report("sound_switch_redraw", sound_switch);
    EXPECT_LT(sound_switch, first_frame / 4);

    before = session.bytes_received();
    session.send("h");
    ASSERT_TRUE(session.wait_for(score_line_shown()));
    report("score_line", session.bytes_received() - before);

    before = session.bytes_received();
    session.send("a");
    ASSERT_TRUE(session.wait_for(text_at(57, 22, "a")));
    const std::size_t typed_key = session.bytes_received() - before;
    report("one_typed_key", typed_key);
    EXPECT_GE(typed_key, 1u);
    EXPECT_LT(typed_key, 64u);
}

} // namespace
} // namespace morvex::e2e
