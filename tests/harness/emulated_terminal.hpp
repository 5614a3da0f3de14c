// The terminal emulator the program under test draws on: libvterm fed with the program's bytes,
// its cells read back, its keys and its answers to queries handed out for the program.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

namespace morvex::e2e {

// The foreground of a cell that no colour was set for.
inline constexpr int DEFAULT_COLOUR = -1;
// A foreground given as RGB rather than from the palette.
inline constexpr int RGB_COLOUR = -2;

// The cells a UTF-8 text takes on the screen, one per character.
std::size_t cell_count(std::string_view utf8);

// The ANSI palette index of a PC text colour (0 to 15): PC counts blue as 1 and red as 4.
int ansi_of_pc(int pc_colour);

// A colour as the program sent it: the terminal's default, a palette entry or RGB.
struct ColourCode {
    enum Kind { default_colour, indexed, rgb } kind = default_colour;
    int index = 0;
    int red = 0, green = 0, blue = 0;
};

struct CellView {
    std::string text; // UTF-8; a blank for a cell nothing was written to
    // The ANSI number (0 to 15) of the PC colour shown, whichever way it was sent: as one of the
    // sixteen, as the 256-colour or 88-colour entry nearest the PC's own, or as the PC's own RGB;
    // DEFAULT_COLOUR or RGB_COLOUR (another RGB) otherwise, or the entry's number above 15.
    int fg = DEFAULT_COLOUR;
    int bg = DEFAULT_COLOUR;
    ColourCode fg_code;
    ColourCode bg_code;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
};

// The ANSI number of the PC colour a code stands for, as CellView::fg tells it.
int shown_colour(const ColourCode& code);

// A PC text colour as the text mode showed it, and the entries of the 256-colour palette and of
// the 88-colour one nearest to it.
struct PcShade {
    int red, green, blue, palette_entry, cube88_entry;
};
const PcShade& pc_shade(int pc_colour);

// Column and row count from 1, as on the program's console.
struct CursorView {
    int column = 1;
    int row = 1;
    bool visible = true;
    bool operator==(const CursorView&) const = default;
};

enum class Key {
    up,
    down,
    left,
    right,
    insert,
    delete_key,
    home,
    end,
    page_up,
    page_down,
    escape,
    enter,
    backspace,
    tab,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

// The emulator at a fixed size; callers feed it and press keys, conditions read it.
class Screen {
  public:
    // `to_program` receives every byte the terminal sends: key presses and query answers.
    Screen(int columns, int rows, std::function<void(std::string_view)> to_program);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void feed(std::string_view bytes_from_program);
    // Sends the key as xterm does, in the cursor-key mode the program has chosen.
    void press(Key key);
    void resize(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    CellView cell(int column, int row) const;
    // The whole row as UTF-8, trailing blanks kept.
    std::string row_text(int row) const;
    // `length` cells from (column, row) as UTF-8.
    std::string text(int column, int row, int length) const;
    CursorView cursor() const;
    int bells() const { return bells_; }
    // The rows pushed off the top into the scrollback, oldest first, trailing blanks left out.
    const std::vector<std::string>& scrollback() const { return scrollback_; }
    // The terminal runs an 8-bit character set: bytes from 0xA0 show these characters, and bytes
    // 0x80 to 0x9F act as the C1 controls they are there (0x9B as CSI, 0x8D as reverse index).
    void use_single_byte_charset(const std::array<char32_t, 96>& upper_characters);
    // How often the program set the window's title or icon name.
    int title_changes() const { return title_changes_; }
    // Every row between bars and the cursor, for failure messages.
    std::string dump() const;

  private:
    static void on_output(const char* bytes, std::size_t length, void* user);
    static int on_property(VTermProp property, VTermValue* value, void* user);
    static int on_bell(void* user);
    static int on_push_line(int columns, const VTermScreenCell* cells, void* user);

    std::function<void(std::string_view)> to_program_;
    VTerm* terminal_;
    VTermScreen* screen_;
    int columns_;
    int rows_;
    bool cursor_visible_ = true;
    int bells_ = 0;
    int title_changes_ = 0;
    std::vector<std::string> scrollback_;
    std::optional<std::array<char32_t, 96>> single_byte_;
    std::string cut_character_;
};

} // namespace morvex::e2e
