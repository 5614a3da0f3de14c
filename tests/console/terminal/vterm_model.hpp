// libvterm as the terminal the renderer's bytes reach: with or without back colour erase, in
// UTF-8 or in an 8-bit character set, its cells, cursor and scrollback read back.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <vterm.h>

namespace morvex::testing {

class VtermModel {
  public:
    // Without an alternate screen it takes smcup and rmcup as nothing, as GNU screen does with
    // altscreen off.
    VtermModel(int columns, int rows, bool back_colour_erase = true, bool alternate_screen = true);
    ~VtermModel();
    VtermModel(const VtermModel&) = delete;
    VtermModel& operator=(const VtermModel&) = delete;

    // Bytes from 0xA0 show these characters; 0x80 to 0x9F act as the C1 controls they are.
    void use_single_byte_charset(const std::array<char32_t, 96>& upper_characters);
    void feed(std::string_view bytes);
    // The window resized, as a terminal's window is dragged: the cells kept where they fit.
    void resize(int columns, int rows);

    VTermScreenCell cell(int column, int row) const;
    // `length` cells from (column, row) as UTF-8, a blank for an empty cell.
    std::string text(int column, int row, int length) const;
    std::pair<int, int> cursor() const; // column and row from 1
    const std::vector<std::string>& scrollback() const { return scrollback_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

  private:
    void write(std::string_view bytes);
    void erase_in_default_background(std::string_view erase);
    static int on_push_line(int columns, const VTermScreenCell* cells, void* user);

    VTerm* terminal_;
    VTermState* state_;
    VTermScreen* screen_;
    int columns_;
    int rows_;
    bool back_colour_erase_;
    std::optional<std::array<char32_t, 96>> single_byte_;
    std::vector<std::string> scrollback_;
};

// The PC's black as any encoding sends it: ANSI 0, palette entry 16 or RGB 0, 0, 0; never the
// terminal's default background.
bool is_black(const VTermColor& colour);

// The characters an 8-bit character set shows from 0xA0 on, as iconv knows them.
std::array<char32_t, 96> upper_characters_of(const char* charset);

} // namespace morvex::testing
