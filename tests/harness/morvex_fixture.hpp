// morvex started on the emulated terminal, the screens it is waited for by, and colour checks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty_session.hpp"

namespace morvex::e2e {

// The menu is drawn whole: its first and its last row are there.
Condition menu_shown();
// The help page's title and its signature, the last text it writes.
Condition help_shown();
Condition score_line_shown();

// "Runtime error NNN at " as the stop writes it, with the number's leading zeros.
std::string report_of(int error);
// The report of that error on any row: it stands wherever the cursor was.
Condition runtime_error_shown(int error);

// The text followed by blanks up to column 80.
std::string padded(std::string_view text);

// Columns first_column to last_column of a row, in a PC colour.
struct ColourRun {
    int first_column;
    int last_column;
    int pc_colour;
};

// Every written cell of the run shows the colour, blinking when it is 128 or more (140 is
// blinking light red) and steady otherwise; blanks show no colour and are not looked at.
::testing::AssertionResult in_colour(const Screen& screen, int row, const ColourRun& run);

// Rows 1 to 25, columns 1 to 80, each cell's text and colour, for comparing whole frames.
std::vector<std::string> frame_of(const Screen& screen);
// How many of a frame's rows lie above the view a window of fewer rows shows of it: the window's
// rows are the frame's from there on, and its cursor the frame's cursor there. -1 where the window
// shows no such view.
int view_top(const Screen& window, const std::vector<std::string>& frame, const CursorView& cursor);

// A fresh morvex in a scratch directory, its first menu drawn.
class MorvexTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(session.wait_for(menu_shown())); }

    PtySession session;
};

} // namespace morvex::e2e
