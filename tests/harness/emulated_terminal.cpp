// libvterm at a given size: the program's bytes in, cells, cursor and bells out, keys as xterm's.
#include "emulated_terminal.hpp"

#include <string>
#include <utility>

#include "console/utf8.hpp"

namespace morvex::e2e {

namespace {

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
    const int function_number = static_cast<int>(key) - static_cast<int>(Key::f1) + 1;
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function_number));
}

int foreground_index(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return DEFAULT_COLOUR;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return RGB_COLOUR;
}

} // namespace

std::size_t cell_count(std::string_view utf8) {
    std::size_t count = 0;
    for (const char byte : utf8)
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    return count;
}

int ansi_of_pc(int pc_colour) {
    return (pc_colour & 0b1010) | ((pc_colour & 1) << 2) | ((pc_colour & 4) >> 2);
}

Screen::Screen(int columns, int rows, std::function<void(std::string_view)> to_program)
    : to_program_(std::move(to_program)), terminal_(vterm_new(rows, columns)),
      screen_(vterm_obtain_screen(terminal_)), columns_(columns), rows_(rows) {
    vterm_set_utf8(terminal_, 1);
    vterm_output_set_callback(terminal_, on_output, this);
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks table{};
        table.settermprop = on_property;
        table.bell = on_bell;
        return table;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
}

Screen::~Screen() {
    vterm_free(terminal_);
}

void Screen::feed(std::string_view bytes_from_program) {
    vterm_input_write(terminal_, bytes_from_program.data(), bytes_from_program.size());
}

void Screen::press(Key key) {
    vterm_keyboard_key(terminal_, vterm_key(key), VTERM_MOD_NONE);
}

void Screen::resize(int columns, int rows) {
    vterm_set_size(terminal_, rows, columns);
    columns_ = columns;
    rows_ = rows;
}

CellView Screen::cell(int column, int row) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
    CellView view;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i)
        append_utf8(view.text, raw.chars[i]);
    if (view.text.empty()) view.text = " ";
    view.fg = foreground_index(raw.fg);
    view.blink = raw.attrs.blink != 0;
    view.bold = raw.attrs.bold != 0;
    return view;
}

std::string Screen::row_text(int row) const {
    return text(1, row, columns_);
}

std::string Screen::text(int column, int row, int length) const {
    std::string joined;
    for (int i = 0; i < length; ++i) joined += cell(column + i, row).text;
    return joined;
}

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

int Screen::on_property(VTermProp property, VTermValue* value, void* user) {
    Screen& screen = *static_cast<Screen*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) screen.cursor_visible_ = value->boolean != 0;
    if (property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME) ++screen.title_changes_;
    return 1;
}

int Screen::on_bell(void* user) {
    ++static_cast<Screen*>(user)->bells_;
    return 1;
}

} // namespace morvex::e2e
