// The screen conditions and the colour check of the morvex tests.
#include "morvex_fixture.hpp"

#include <cstdio>

#include <sstream>

namespace morvex::e2e {

// Builds the conditions that PtySession's waiting methods evaluate again and again against the
// emulated screen, and the checks tests make once a screen is there. Conditions hold what they
// look for by value, so they outlive the call that made them. Whole frames are compared as
// strings: row_of writes a row's text and colours into one, frame_of collects 25 of them, and
// view_top looks for a smaller window's rows among them.
Condition menu_shown() {
    return [](const Screen& screen) {
        return text_at(1, 11, "Nápověda")(screen) && text_at(1, 23, "Konec")(screen);
    };
}

Condition help_shown() {
    return [](const Screen& screen) {
        return text_at(35, 3, "Nápověda")(screen) && text_at(75, 19, "TuLo")(screen);
    };
}

Condition score_line_shown() {
    return text_at(1, 22, "Celkem procvičeno ");
}

// Pads by cells, not bytes, so accented letters do not shorten the row. Text of 80 cells or more
// comes back unchanged; without the test the unsigned subtraction would wrap.
std::string padded(std::string_view text) {
    const std::size_t cells = cell_count(text);
    return std::string(text) + std::string(cells < 80 ? 80 - cells : 0, ' ');
}

::testing::AssertionResult in_colour(const Screen& screen, int row, const ColourRun& run) {
    const bool blinking = run.pc_colour >= 128;
    // 140 % 128 is 12, which is ANSI 9.
    const int ansi_colour = ansi_of_pc(run.pc_colour % 128);
    std::ostringstream wrong;
    for (int column = run.first_column; column <= run.last_column; ++column) {
        const CellView cell = screen.cell(column, row);
        if (cell.text == " ") continue;
        if (cell.fg != ansi_colour || cell.blink != blinking)
            wrong << " column " << column << " \"" << cell.text << "\" has ANSI colour " << cell.fg
                  << (cell.blink ? " blinking" : " steady") << ";";
    }
    if (wrong.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row " << row << " should be in PC colour " << run.pc_colour << " (ANSI "
           << ansi_colour << (blinking ? ", blinking" : "") << "):" << wrong.str();
}

namespace {

// After the text each cell adds its foreground, with "!" if it blinks, such as "9!,". A blank adds
// only ".", so its colour makes no difference.
std::string row_of(const Screen& screen, int row) {
    std::string cells = screen.text(1, row, 80) + " |";
    for (int column = 1; column <= 80; ++column) {
        const CellView cell = screen.cell(column, row);
        cells += cell.text == " " ? "." : std::to_string(cell.fg) + (cell.blink ? "!" : "");
        cells += ',';
    }
    return cells;
}

// With top 5, the window's row 1 must equal frame[5], and a frame cursor in row 20 must stand in
// the window's row 15.
bool shows_view(const Screen& window, const std::vector<std::string>& frame,
                const CursorView& cursor, int top) {
    if (!(window.cursor() == CursorView{cursor.column, cursor.row - top, cursor.visible}))
        return false;
    for (int row = 1; row <= window.rows(); ++row)
        if (row_of(window, row) != frame[static_cast<std::size_t>(top + row - 1)]) return false;
    return true;
}

} // namespace

std::vector<std::string> frame_of(const Screen& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(row_of(screen, row));
    return rows;
}

// Returns the smallest offset that fits. A 20-row window on a 25-row frame is tried at 0 to 5; a
// window taller than the frame gives -1.
int view_top(const Screen& window, const std::vector<std::string>& frame,
             const CursorView& cursor) {
    for (int top = 0; top + window.rows() <= static_cast<int>(frame.size()); ++top)
        if (shows_view(window, frame, cursor, top)) return top;
    return -1;
}

// Error 5 gives "Runtime error 005 at ".
std::string report_of(int error) {
    char report[32];
    std::snprintf(report, sizeof report, "Runtime error %03d at ", error);
    return report;
}

Condition runtime_error_shown(int error) {
    return [report = report_of(error)](const Screen& screen) {
        for (int row = 1; row <= screen.rows(); ++row)
            if (screen.row_text(row).find(report) != std::string::npos) return true;
        return false;
    };
}

} // namespace morvex::e2e
