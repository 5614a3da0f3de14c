// Which rows of the screen a window one row short shows.
#pragma once

#include <array>

#include "console/screen_grid.hpp"

namespace morvex {

// The fewest rows a window may have: a window one row short of the screen, as many terminals and
// a multiplexer's pane under its status line open, shows the screen through a view of its rows.
inline constexpr int VIEW_MIN_ROWS = SCREEN_ROWS - 1;

// The view always holds the cursor's row, since that is where the learner types; within that it
// follows the rows that changed last, so a screen's news is seen where it appears.
class ScreenView {
  public:
    // The window's rows; from the screen's height up the view is the whole screen.
    void set_window_rows(int rows);
    // Moves the view for the next frame; the rows it shows start below `top()`.
    void follow(const ScreenGrid& grid);
    // The screen rows above the view.
    int top() const { return top_; }
    int rows() const { return rows_; }

  private:
    int rows_ = SCREEN_ROWS;
    int top_ = 0;
    bool known_ = false;
    std::array<ScreenRow, SCREEN_ROWS> previous_{};
};

} // namespace morvex
