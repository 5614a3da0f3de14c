// Key and line input: two-code keys, the line editor with its recall keys, and the number reader.
#include <cctype>

#include "console/console.hpp"
#include "console/console_state.hpp"
#include "console/program_events.hpp"

namespace morvex {

namespace {

constexpr std::uint8_t KEY_CTRL_A = 1;
constexpr std::uint8_t KEY_CTRL_D = 4;
constexpr std::uint8_t KEY_CTRL_F = 6;
constexpr std::uint8_t KEY_BACKSPACE = 8;
constexpr std::uint8_t KEY_ENTER = 13;
constexpr std::uint8_t KEY_CTRL_S = 19;
constexpr std::uint8_t KEY_ESC = 27;

// The screen is drawn only when the read is going to wait: keys typed ahead are taken without a
// frame between them. The host hears first whether the key acts alone or edits a line.
PcKey next_key(bool single) {
    program_events().key_wanted(single);
    ConsoleBackend& backend = *console.backend;
    if (!backend.key_waiting()) present_console();
    return backend.read_key();
}

// Blanks the cell before the cursor and steps back onto it, following the echo back across a
// row it wrapped onto.
void erase_last_echo() {
    ScreenGrid& grid = console.grid;
    if (grid.column > 1) {
        --grid.column;
    } else if (grid.row > 1) {
        --grid.row;
        grid.column = SCREEN_COLUMNS;
    }
    grid.at(grid.column, grid.row) = Cell{' ', grid.colour};
}

void append_echoed(std::string& line, std::uint8_t character) {
    if (line.size() >= INPUT_LINE_LIMIT) return;
    line += static_cast<char>(character);
    console.grid.put(character);
}

// Edits one line until Enter and returns it whole (at most INPUT_LINE_LIMIT characters).
std::string edit_line() {
    ConsoleState& state = console;
    state.pending_scan_code.reset();
    std::string line;
    for (;;) {
        const PcKey key = next_key(false);
        const std::uint8_t character = key.character;
        if (character == KEY_ENTER) break;
        if (character == KEY_BACKSPACE || character == KEY_CTRL_S) {
            if (!line.empty()) {
                line.pop_back();
                erase_last_echo();
            }
        } else if (character == KEY_ESC || character == KEY_CTRL_A) {
            for (; !line.empty(); line.pop_back()) erase_last_echo();
        } else if (character == KEY_CTRL_D) {
            if (line.size() < state.previous_line.size())
                append_echoed(line, static_cast<std::uint8_t>(state.previous_line[line.size()]));
        } else if (character == KEY_CTRL_F) {
            while (line.size() < state.previous_line.size() && line.size() < INPUT_LINE_LIMIT)
                append_echoed(line, static_cast<std::uint8_t>(state.previous_line[line.size()]));
        } else if (character >= 32) {
            append_echoed(line, character);
        }
    }
    state.grid.next_row();
    state.previous_line = line;
    return line;
}

int digit_value(char character, int base) {
    const int lower = std::tolower(static_cast<unsigned char>(character));
    int value = 99;
    if (lower >= '0' && lower <= '9') value = lower - '0';
    if (lower >= 'a' && lower <= 'f') value = lower - 'a' + 10;
    return value < base ? value : -1;
}

// Parses one run of non-blank characters; false when it is not a whole number.
bool parse_number(std::string_view run, std::uint16_t& result) {
    bool negative = false;
    if (!run.empty() && (run[0] == '+' || run[0] == '-')) {
        negative = run[0] == '-';
        run.remove_prefix(1);
    }
    int base = 10;
    if (!run.empty() && run[0] == '$') {
        base = 16;
        run.remove_prefix(1);
    }
    if (run.empty()) return false;
    std::uint16_t value = 0;
    for (char character : run) {
        const int digit = digit_value(character, base);
        if (digit < 0) return false;
        value = static_cast<std::uint16_t>(value * base + digit);
    }
    result = negative ? static_cast<std::uint16_t>(0 - value) : value;
    return true;
}

} // namespace

std::uint8_t read_key() {
    ConsoleState& state = console;
    if (state.pending_scan_code) {
        const std::uint8_t scan_code = *state.pending_scan_code;
        state.pending_scan_code.reset();
        return scan_code;
    }
    const PcKey key = next_key(true);
    if (key.character == 0) state.pending_scan_code = key.scan_code;
    return key.character;
}

void read_line(std::string& text, std::size_t maximum) {
    text = edit_line();
    if (text.size() > maximum) text.resize(maximum);
}

std::uint16_t read_number() {
    for (;;) {
        const std::string line = edit_line();
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        const std::size_t end = line.find(' ', start);
        std::uint16_t value = 0;
        if (!parse_number(std::string_view(line).substr(start, end - start), value))
            stop_run(106, "read_number");
        return value;
    }
}

void wait_line() {
    edit_line();
}

} // namespace morvex
