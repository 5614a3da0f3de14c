// The model terminal of the renderer's and the backend's tests.
#include "console/terminal/vterm_model.hpp"

#include <iconv.h>

#include "console/utf8.hpp"

namespace morvex::testing {

// libvterm takes rows before columns, the reverse of this class. The state and the screen are
// obtained from terminal_, so it has to stay declared ahead of them.
VtermModel::VtermModel(int columns, int rows, bool back_colour_erase, bool alternate_screen)
    : terminal_(vterm_new(rows, columns)), state_(vterm_obtain_state(terminal_)),
      screen_(vterm_obtain_screen(terminal_)), columns_(columns), rows_(rows),
      back_colour_erase_(back_colour_erase) {
    vterm_set_utf8(terminal_, 1);
    // libvterm keeps the pointer to this table, so it must outlive the terminal. One table serves
    // all models, as the user pointer tells on_push_line which one it is called for.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks table{};
        table.sb_pushline = on_push_line;
        return table;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Programs that enter the alternate screen leave the normal one and its history alone.
    vterm_screen_enable_altscreen(screen_, alternate_screen ? 1 : 0);
    // A hard reset sets up the cells and the pen, and libvterm needs it before the first input.
    vterm_screen_reset(screen_, 1);
}

VtermModel::~VtermModel() {
    // This releases the state and the screen too, as they belong to the terminal.
    vterm_free(terminal_);
}

void VtermModel::use_single_byte_charset(const std::array<char32_t, 96>& upper_characters) {
    single_byte_ = upper_characters;
}

// libvterm always erases in the current background; a terminal without back colour erase
// erases in its default one.
void VtermModel::feed(std::string_view bytes) {
    // `bytes` may come to view this string, so it has to live until the last write below.
    std::string decoded;
    if (single_byte_) {
        for (const char signed_byte : bytes) {
            const auto byte = static_cast<unsigned char>(signed_byte);
            if (byte < 0x80) {
                decoded += signed_byte;
            } else if (byte < 0xA0) {
                // The terminal is in UTF-8 mode, where a lone C1 byte would be malformed, so it
                // goes in as its two-byte form: 0x9B becomes ESC and 0x5B, '['. The scan for
                // erases below then finds it as well.
                decoded += '\x1b';
                decoded += static_cast<char>(byte - 0x40);
            } else {
                append_utf8(decoded, (*single_byte_)[byte - 0xA0]);
            }
        }
        bytes = decoded;
    }
    if (back_colour_erase_) return write(bytes);
    std::size_t from = 0;
    // Only CSI with digits and semicolons up to J or K is singled out; the rest passes through
    // unchanged. In "ab ESC[2K c" without the blanks, `at` is 2 and `end` 5: "ab" is written, four
    // bytes are erased with, and `from` becomes 6.
    for (std::size_t at = 0; at + 1 < bytes.size(); ++at) {
        if (bytes[at] != '\x1b' || bytes[at + 1] != '[') continue;
        std::size_t end = at + 2;
        while (end < bytes.size() &&
               (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9')))
            ++end;
        if (end == bytes.size() || (bytes[end] != 'J' && bytes[end] != 'K')) continue;
        // What precedes the erase goes in first, so that the cursor and the pen are already those
        // the erase should meet.
        write(bytes.substr(from, at - from));
        erase_in_default_background(bytes.substr(at, end + 1 - at));
        from = end + 1;
        at = end;
    }
    write(bytes.substr(from));
}

void VtermModel::resize(int columns, int rows) {
    vterm_set_size(terminal_, rows, columns);
    columns_ = columns;
    rows_ = rows;
}

void VtermModel::write(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(terminal_, bytes.data(), bytes.size());
}

void VtermModel::erase_in_default_background(std::string_view erase) {
    VTermValue background{};
    vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &background);
    write("\x1b[49m");
    write(erase);
    // The default is tested first because a default colour also carries an index or RGB value. The
    // pen's own background comes back afterwards, so text after the erase keeps its colour: index
    // 4 returns as "48;5;4".
    const VTermColor& colour = background.color;
    if (VTERM_COLOR_IS_DEFAULT_BG(&colour))
        write("\x1b[49m");
    else if (VTERM_COLOR_IS_INDEXED(&colour))
        write("\x1b[48;5;" + std::to_string(colour.indexed.idx) + "m");
    else
        write("\x1b[48;2;" + std::to_string(colour.rgb.red) + ";" +
              std::to_string(colour.rgb.green) + ";" + std::to_string(colour.rgb.blue) + "m");
}

VTermScreenCell VtermModel::cell(int column, int row) const {
    VTermScreenCell shown{};
    // Callers count from 1 and libvterm from 0, with the row first.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &shown);
    return shown;
}

std::string VtermModel::text(int column, int row, int length) const {
    std::string joined;
    for (int at = column; at < column + length; ++at) {
        const VTermScreenCell shown = cell(at, row);
        append_utf8(joined, shown.chars[0] == 0 ? U' ' : shown.chars[0]);
    }
    return joined;
}

std::pair<int, int> VtermModel::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(state_, &position);
    return {position.col + 1, position.row + 1};
}

// libvterm calls this during a write or a resize, when a line leaves the top of the screen, so
// scrollback_ runs from oldest to newest.
int VtermModel::on_push_line(int columns, const VTermScreenCell* cells, void* user) {
    std::string line;
    for (int column = 0; column < columns; ++column)
        append_utf8(line, cells[column].chars[0] == 0 ? U' ' : cells[column].chars[0]);
    // For a line of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased and an empty one is kept.
    line.erase(line.find_last_not_of(' ') + 1);
    static_cast<VtermModel*>(user)->scrollback_.push_back(line);
    return 1;
}

bool is_black(const VTermColor& colour) {
    // A default colour has a value of its own, which the tests below could take for black.
    if (VTERM_COLOR_IS_DEFAULT_BG(&colour) || VTERM_COLOR_IS_DEFAULT_FG(&colour)) return false;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx == 0 || colour.indexed.idx == 16;
    return colour.rgb.red == 0 && colour.rgb.green == 0 && colour.rgb.blue == 0;
}

std::array<char32_t, 96> upper_characters_of(const char* charset) {
    std::array<char32_t, 96> characters{};
    const iconv_t converter = ::iconv_open("UTF-8", charset);
    for (int byte = 0xA0; byte < 0x100; ++byte) {
        char in = static_cast<char>(byte);
        char out[8];
        char* in_at = &in;
        char* out_at = out;
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // This stays in place for a byte the character set leaves undefined, so the table has no
        // gaps.
        char32_t code = U'\uFFFD';
        if (::iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1))
            decode_utf8_char(std::string_view(out, static_cast<std::size_t>(out_at - out)), code);
        characters[static_cast<std::size_t>(byte - 0xA0)] = code;
    }
    ::iconv_close(converter);
    return characters;
}

} // namespace morvex::testing
