// The view's choice of rows, frame by frame.
#include "console/terminal/screen_view.hpp"

#include <algorithm>

#include "console/cp852.hpp"

namespace morvex {

namespace {

bool holds_text(const ScreenRow& row) {
    return std::any_of(row.begin(), row.end(),
                       [](const Cell& cell) { return CP852_GLYPHS[cell.byte] != U' '; });
}

// How much of a frame's change a view starting below `top` shows: first the changed rows that
// now hold text (a row emptied tells less than one written), then every changed row.
struct ChangeSeen {
    int written = 0;
    int changed = 0;
    bool operator<(const ChangeSeen& other) const {
        return written != other.written ? written < other.written : changed < other.changed;
    }
};

} // namespace

void ScreenView::set_window_rows(int rows) {
    rows_ = std::clamp(rows, 1, SCREEN_ROWS);
    top_ = std::min(top_, SCREEN_ROWS - rows_);
}

void ScreenView::follow(const ScreenGrid& grid) {
    std::array<bool, SCREEN_ROWS> changed{};
    for (int row = 0; row < SCREEN_ROWS; ++row)
        changed[row] = !known_ || grid.rows[row] != previous_[row];
    previous_ = grid.rows;
    known_ = true;
    // The tops that keep the cursor's row in view; of those the one that shows most of the
    // change, and on a tie the view stays, which keeps the rows of earlier changes.
    const int lowest = std::max(0, grid.row - rows_);
    const int highest = std::min(SCREEN_ROWS - rows_, grid.row - 1);
    auto seen_from = [&](int top) {
        ChangeSeen seen;
        for (int row = top; row < top + rows_; ++row) {
            if (!changed[row]) continue;
            ++seen.changed;
            seen.written += holds_text(grid.rows[row]) ? 1 : 0;
        }
        return seen;
    };
    int best = std::clamp(top_, lowest, highest);
    ChangeSeen best_seen = seen_from(best);
    for (int top = lowest; top <= highest; ++top) {
        const ChangeSeen seen = seen_from(top);
        if (best_seen < seen) {
            best = top;
            best_seen = seen;
        }
    }
    top_ = best;
}

} // namespace morvex
