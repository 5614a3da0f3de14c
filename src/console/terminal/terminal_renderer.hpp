// Brings a terminal from the frame it shows to the grid, sending only the cells that changed.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "console/screen_grid.hpp"
#include "console/terminal/screen_view.hpp"
#include "console/terminal/terminal_capabilities.hpp"

namespace morvex {

// True where the grid holds blinking text (blinking blanks show nothing).
bool has_blinking_text(const ScreenGrid& grid);

class TerminalRenderer {
  public:
    explicit TerminalRenderer(TerminalCapabilities capabilities)
        : capabilities_(std::move(capabilities)) {}

    // The light cursor and the way back to the terminal's own, once the terminal has told its
    // colour; the light one is sent with the next full paint.
    void set_cursor_colours(std::string on, std::string off) {
        capabilities_.cursor_colour_on = std::move(on);
        capabilities_.cursor_colour_off = std::move(off);
    }
    // The terminal has the 256-colour palette, whatever its entry names; the next render paints
    // everything in it.
    void use_palette_of_256() {
        capabilities_.colours = 256;
        painted_ = false;
    }
    // The row the shell's cursor stood on as the run started holds the shell's text (the cursor
    // was not in its first column), so it goes into the history with the rows above it.
    void set_shell_row_in_use(bool in_use) { shell_row_in_use_ = in_use; }
    // The terminal took the alternate screen's sequences without keeping a screen apart (GNU
    // screen with altscreen off): the frames are on the shell's screen, and stay there.
    void alternate_screen_ignored() { alternate_screen_ignored_ = true; }
    // Where the terminal does not blink, the program does: while the phase is off, blinking text
    // is drawn as blanks.
    bool draws_blink() const { return !capabilities_.blink; }
    void set_blink_phase(bool on) { blink_phase_on_ = on; }
    // The terminal's window, which may be larger than the screen or one row short of it (then
    // showing a view of its rows); a change repaints everything.
    void set_window(int columns, int rows);
    bool window_holds_view() const { return columns_ >= SCREEN_COLUMNS && rows_ >= VIEW_MIN_ROWS; }

    // Appends the bytes that make the terminal show the grid, or the view of it a window one row
    // short holds, and put its cursor where the grid's is.
    void render(const ScreenGrid& grid, std::string& out);
    // The terminal's content is unknown (a resize, a resume): the next render paints everything.
    void invalidate() { painted_ = false; }
    // The terminal was given back meanwhile (a stop): the next render takes it over again.
    void given_back() {
        taken_over_ = false;
        painted_ = false;
    }
    // Appends the bytes that show a CP852 text alone on the black window, broken between words to
    // its width; the next render paints everything.
    void show_message(std::string_view cp852, std::string& out);
    // Appends the bytes that end the run on the terminal: default colours, the terminal's own
    // cursor colour and the cursor on the row below the frame (below a message in a window too
    // small for the frame), with the rest of the screen cleared for the shell. From the
    // alternate screen the frame is drawn again on the normal one, once the shell's lines are
    // pushed into the scrollback.
    void leave(const ScreenGrid& grid, std::string& out) const;

  private:
    bool uses_alternate_screen() const {
        return !capabilities_.alternate_screen_on.empty() && !alternate_screen_ignored_;
    }
    void take_over(std::string& out);
    void push_shell_lines(std::string& out) const;
    void draw_last_frame(const ScreenGrid& grid, std::string& out) const;
    const ScreenRow& row_as_shown(const ScreenRow& row, ScreenRow& phased) const;
    void start_full_paint(std::string& out);
    void paint_outside(int inside_columns, int inside_rows, std::string& out);
    void paint_row(const ScreenRow& row, int row_number, std::string& out);
    void put_glyph(std::uint8_t byte, std::string& out);
    void end_line_drawing(std::string& out);
    void move_to(int column, int row, std::string& out);
    void select_colour(std::uint8_t colour, std::string& out);
    std::uint8_t blank_colour() const;

    TerminalCapabilities capabilities_;
    int columns_ = SCREEN_COLUMNS;
    int rows_ = SCREEN_ROWS;
    ScreenView view_;
    std::array<ScreenRow, SCREEN_ROWS> shown_{}; // by the window's rows
    bool painted_ = false;
    bool taken_over_ = false;    // the alternate screen entered, or the shell's lines pushed
    bool blink_phase_on_ = true; // where blink is drawn
    bool shell_row_in_use_ = false;
    bool alternate_screen_ignored_ = false;
    bool line_drawing_ = false; // the terminal's line-drawing set is selected
    int cursor_column_ = 0;     // 0: unknown
    int cursor_row_ = 0;
    int colour_ = -1; // -1: unknown
};

} // namespace morvex
