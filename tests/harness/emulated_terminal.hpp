// The terminal emulator the program under test draws on: libvterm fed with the program's bytes,
// its cells read back, its keys and its answers to queries handed out for the program.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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

struct CellView {
    std::string text; // UTF-8; a blank for a cell nothing was written to
    int fg = DEFAULT_COLOUR;
    bool blink = false;
    bool bold = false;
};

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
    // How often the program set the window's title or icon name.
    int title_changes() const { return title_changes_; }
    // Every row between bars and the cursor, for failure messages.
    std::string dump() const;

  private:
    static void on_output(const char* bytes, std::size_t length, void* user);
    static int on_property(VTermProp property, VTermValue* value, void* user);
    static int on_bell(void* user);

    std::function<void(std::string_view)> to_program_;
    VTerm* terminal_;
    VTermScreen* screen_;
    int columns_;
    int rows_;
    bool cursor_visible_ = true;
    int bells_ = 0;
    int title_changes_ = 0;
};

} // namespace morvex::e2e
