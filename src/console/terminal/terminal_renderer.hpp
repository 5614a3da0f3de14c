// Brings a terminal from the frame it shows to the grid, sending only the cells that changed.
#pragma once

#include <string>

#include "console/screen_grid.hpp"
#include "console/terminal/terminal_capabilities.hpp"

namespace morvex {

class TerminalRenderer {
  public:
    explicit TerminalRenderer(TerminalCapabilities capabilities) : capabilities_(capabilities) {}

    // Appends the bytes that make the terminal show the grid and put its cursor where the grid's
    // is.
    void render(const ScreenGrid& grid, std::string& out);
    // The terminal's content is unknown (a resize, a resume): the next render paints everything.
    void invalidate() { painted_ = false; }
    // Appends the bytes that end the run on the terminal: default colours and the cursor on the
    // row below the frame, with the rest of the screen cleared for the shell.
    void leave(const ScreenGrid& grid, int terminal_rows, std::string& out) const;

  private:
    void paint_row(const ScreenRow& row, int row_number, std::string& out);
    void move_to(int column, int row, std::string& out);
    void select_colour(std::uint8_t colour, std::string& out);

    TerminalCapabilities capabilities_;
    std::array<ScreenRow, SCREEN_ROWS> shown_{};
    bool painted_ = false;
    int cursor_column_ = 0; // 0: unknown
    int cursor_row_ = 0;
    int colour_ = -1; // -1: unknown
};

} // namespace morvex
