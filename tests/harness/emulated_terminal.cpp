// libvterm at a given size: the program's bytes in, cells, cursor and bells out, keys as xterm's.
#include "emulated_terminal.hpp"

#include <string>
#include <utility>

#include "console/utf8.hpp"

namespace morvex::e2e {

namespace {

// Puts libvterm between the program and the tests. Bytes passed to feed reach the emulator as
// whole UTF-8 characters, and libvterm's callbacks record bells, cursor visibility, title changes
// and scrolled-off rows as they arrive. Key presses and query answers leave the other way, through
// on_output to the function given at construction. Reading a cell turns its colours into ANSI
// numbers in two steps, code_of and then shown_colour, so a test need not care how the program
// sent them. Positions count from 1 here and from 0 in libvterm.
VTermKey vterm_key(Key key) {
    switch (key) {
    case Key::up:
        return VTERM_KEY_UP;
    case Key::down:
        return VTERM_KEY_DOWN;
    case Key::left:
        return VTERM_KEY_LEFT;
    case Key::right:
        return VTERM_KEY_RIGHT;
    case Key::insert:
        return VTERM_KEY_INS;
    case Key::delete_key:
        return VTERM_KEY_DEL;
    case Key::home:
        return VTERM_KEY_HOME;
    case Key::end:
        return VTERM_KEY_END;
    case Key::page_up:
        return VTERM_KEY_PAGEUP;
    case Key::page_down:
        return VTERM_KEY_PAGEDOWN;
    case Key::escape:
        return VTERM_KEY_ESCAPE;
    case Key::enter:
        return VTERM_KEY_ENTER;
    case Key::backspace:
        return VTERM_KEY_BACKSPACE;
    case Key::tab:
        return VTERM_KEY_TAB;
    default:
        break;
    }
    // The function keys stand in one unbroken run from f1 to f12, so the distance from f1 gives
    // the number: f1 is 1, f12 is 12. A new key without a case above would land here and come out
    // as some function key.
    const int function_number = static_cast<int>(key) - static_cast<int>(Key::f1) + 1;
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function_number));
}

// The default test comes first because libvterm marks a default colour with a flag on top of an
// ordinary indexed or RGB value. Tested later, a default would pass for that value.
ColourCode code_of(const VTermColor& colour, bool background) {
    ColourCode code;
    if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour))
        return code;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        code.kind = ColourCode::indexed;
        code.index = colour.indexed.idx;
        return code;
    }
    code.kind = ColourCode::rgb;
    code.red = colour.rgb.red;
    code.green = colour.rgb.green;
    code.blue = colour.rgb.blue;
    return code;
}

// The PC text mode's colours by PC number, and the entries of the 256-colour palette and of
// rxvt-unicode's 88-colour one nearest to them, as a terminal's theme cannot change them.
constexpr PcShade PC_SHADES[16] = {
    {0x00, 0x00, 0x00, 16, 16},  {0x00, 0x00, 0xAA, 19, 17},  {0x00, 0xAA, 0x00, 34, 20},
    {0x00, 0xAA, 0xAA, 37, 21},  {0xAA, 0x00, 0x00, 124, 32}, {0xAA, 0x00, 0xAA, 127, 33},
    {0xAA, 0x55, 0x00, 130, 36}, {0xAA, 0xAA, 0xAA, 248, 84}, {0x55, 0x55, 0x55, 240, 81},
    {0x55, 0x55, 0xFF, 63, 39},  {0x55, 0xFF, 0x55, 83, 45},  {0x55, 0xFF, 0xFF, 87, 47},
    {0xFF, 0x55, 0x55, 203, 69}, {0xFF, 0x55, 0xFF, 207, 71}, {0xFF, 0xFF, 0x55, 227, 77},
    {0xFF, 0xFF, 0xFF, 231, 79},
};

} // namespace

// The mask keeps the index inside the table: 16 gives entry 0 again.
const PcShade& pc_shade(int pc_colour) {
    return PC_SHADES[pc_colour & 15];
}

// Example: the indexed codes 124 and 32 and the RGB value AA 00 00 all match PC colour 4 and come
// out as ANSI 1, the same as a plain index 1.
int shown_colour(const ColourCode& code) {
    switch (code.kind) {
    case ColourCode::default_colour:
        return DEFAULT_COLOUR;
    case ColourCode::indexed:
        // These are ANSI numbers already; sending them through ansi_of_pc would swap red and blue.
        if (code.index < 16) return code.index;
        // The two palettes' entries for the PC colours are apart but for black's 16.
        for (int pc = 0; pc < 16; ++pc)
            if (PC_SHADES[pc].palette_entry == code.index ||
                PC_SHADES[pc].cube88_entry == code.index)
                return ansi_of_pc(pc);
        // An entry that matches no PC colour keeps its number, which is above 15 and so cannot be
        // mistaken for one of the sixteen.
        return code.index;
    case ColourCode::rgb:
        for (int pc = 0; pc < 16; ++pc)
            if (PC_SHADES[pc].red == code.red && PC_SHADES[pc].green == code.green &&
                PC_SHADES[pc].blue == code.blue)
                return ansi_of_pc(pc);
        return RGB_COLOUR;
    }
    return DEFAULT_COLOUR;
}

// Counts the bytes that are not continuation bytes (binary 10xxxxxx). "Nápověda" is 10 bytes, two
// of them continuations, hence 8 cells.
std::size_t cell_count(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    return count;
}

// Swaps bits 0 and 2 and keeps bits 1 and 3: PC 1 becomes 4, and PC 12 (1100) becomes 8 + 1 = 9.
// The swap is its own inverse.
int ansi_of_pc(int pc_colour) {
    return (pc_colour & 0b1010) | ((pc_colour & 1) << 2) | ((pc_colour & 4) >> 2);
}

// libvterm is handed this object's address for its callbacks, so the object must stay where it was
// built; that is why copying is deleted.
Screen::Screen(int columns, int rows, std::function<void(std::string_view)> to_program)
    : to_program_(std::move(to_program)), terminal_(vterm_new(rows, columns)),
      screen_(vterm_obtain_screen(terminal_)), columns_(columns), rows_(rows) {
    // Holds for the 8-bit character set too, since feed translates those bytes to UTF-8 first.
    vterm_set_utf8(terminal_, 1);
    vterm_output_set_callback(terminal_, on_output, this);
    // Static because libvterm keeps the pointer, not a copy of the table. Callbacks left null are
    // skipped.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks table{};
        table.settermprop = on_property;
        table.bell = on_bell;
        table.sb_pushline = on_push_line;
        return table;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Programs that enter the alternate screen leave the normal one and its history alone.
    vterm_screen_enable_altscreen(screen_, 1);
    // libvterm expects this hard reset before its first input.
    vterm_screen_reset(screen_, 1);
}

// Frees the screen layer as well, so screen_ needs no release of its own.
Screen::~Screen() {
    vterm_free(terminal_);
}

void Screen::feed(std::string_view bytes_from_program) {
    if (!single_byte_) {
        // libvterm shows a character cut between two writes as two wrong ones: a cut one waits
        // for the rest.
        std::string bytes = std::move(cut_character_);
        bytes.append(bytes_from_program);
        // Steps back over the trailing continuation bytes, so that bytes[start - 1] is the byte
        // that should lead the last character.
        std::size_t start = bytes.size();
        while (start > 0 && bytes.size() - start < 4 &&
               (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const auto lead = static_cast<unsigned char>(bytes[start - 1]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // Example: a write ending in C3 has one byte of two, so C3 is held back; when A1 comes
            // first in the next write, both go out together as "á". ASCII and stray continuation
            // bytes are passed on at once.
            if (lead >= 0xC0 && bytes.size() - (start - 1) < length) {
                cut_character_ = bytes.substr(start - 1);
                bytes.resize(start - 1);
            }
        }
        vterm_input_write(terminal_, bytes.data(), bytes.size());
        return;
    }
    std::string shown;
    for (const char signed_byte : bytes_from_program) {
        const auto byte = static_cast<unsigned char>(signed_byte);
        if (byte < 0x80) {
            shown += signed_byte;
        } else if (byte < 0xA0) {
            shown += '\x1b'; // the 7-bit form of the C1 control
            // 0x9B becomes ESC and 0x5B, which is "[", and 0x8D becomes ESC and 0x4D, which is
            // "M".
            shown += static_cast<char>(byte - 0x40);
        } else {
            // Bytes 0xA0 to 0xFF give indices 0 to 95, exactly the table's range.
            append_utf8(shown, (*single_byte_)[byte - 0xA0]);
        }
    }
    vterm_input_write(terminal_, shown.data(), shown.size());
}

void Screen::use_single_byte_charset(const std::array<char32_t, 96>& upper_characters) {
    single_byte_ = upper_characters;
}

// The key's bytes reach to_program_ before this returns; PtySession::send_key relies on that.
void Screen::press(Key key) {
    vterm_keyboard_key(terminal_, vterm_key(key), VTERM_MOD_NONE);
}

// libvterm takes the rows first. The stored size must change along with it, as row_text and dump
// go by it.
void Screen::resize(int columns, int rows) {
    vterm_set_size(terminal_, rows, columns);
    columns_ = columns;
    rows_ = rows;
}

CellView Screen::cell(int column, int row) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
    CellView view;
    // A cell may hold a base character followed by combining ones; a zero ends the list.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
        append_utf8(view.text, raw.chars[i]);
    if (view.text.empty()) view.text = " ";
    view.fg_code = code_of(raw.fg, false);
    view.bg_code = code_of(raw.bg, true);
    view.fg = shown_colour(view.fg_code);
    view.bg = shown_colour(view.bg_code);
    view.blink = raw.attrs.blink != 0;
    view.bold = raw.attrs.bold != 0;
    view.reverse = raw.attrs.reverse != 0;
    return view;
}

std::string Screen::row_text(int row) const {
    return text(1, row, columns_);
}

// As an unwritten cell reads as a blank, the result covers exactly the cells asked for and can be
// compared with a literal.
std::string Screen::text(int column, int row, int length) const {
    std::string joined;
    for (int i = 0; i < length; ++i) joined += cell(column + i, row).text;
    return joined;
}

// The position is asked for on the spot, while the visibility is what on_property last recorded.
CursorView Screen::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
    return CursorView{position.col + 1, position.row + 1, cursor_visible_};
}

std::string Screen::dump() const {
    std::string out = "\n";
    for (int row = 1; row <= rows_; ++row) {
        if (row < 10) out += ' ';
        out += std::to_string(row) + " |" + row_text(row) + "|\n";
    }
    const CursorView at = cursor();
    out += "cursor at column " + std::to_string(at.column) + ", row " + std::to_string(at.row) +
           (at.visible ? "" : " (hidden)") + "\n";
    return out;
}

void Screen::on_output(const char* bytes, std::size_t length, void* user) {
    static_cast<Screen*>(user)->to_program_(std::string_view(bytes, length));
}

// Setting the same title again counts as a change too. Returning 1 tells libvterm that the
// property was handled.
int Screen::on_property(VTermProp property, VTermValue* value, void* user) {
    Screen& screen = *static_cast<Screen*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) screen.cursor_visible_ = value->boolean != 0;
    if (property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME) ++screen.title_changes_;
    return 1;
}

int Screen::on_push_line(int columns, const VTermScreenCell* cells, void* user) {
    std::string line;
    for (int column = 0; column < columns; ++column)
        append_utf8(line, cells[column].chars[0] == 0 ? U' ' : cells[column].chars[0]);
    // In an all-blank row nothing is found, and npos + 1 wraps to 0, so the whole line is erased
    // and an empty string is stored.
    line.erase(line.find_last_not_of(' ') + 1);
    static_cast<Screen*>(user)->scrollback_.push_back(line);
    return 1;
}

int Screen::on_bell(void* user) {
    ++static_cast<Screen*>(user)->bells_;
    return 1;
}

} // namespace morvex::e2e
