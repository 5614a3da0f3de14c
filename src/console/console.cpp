// The screen operations and the stop of the run, over the grid and the attached backend.
#include "console/console.hpp"

#include <algorithm>
#include <charconv>

#include "console/console_state.hpp"

namespace morvex {

// Carries out the screen and tone operations on the one global ConsoleState. Writing changes only
// the grid in memory; the terminal gets it from present_console, which runs before a wait for a
// key and in wait_ms, while the bell goes to the backend at once. attach_console has to come
// first, as both pointers are null until then, and before seed_random, as it also resets the
// random engine. The backend and the tone generator are kept by address, so they must outlive
// their use here.
void attach_console(ConsoleBackend& backend, ToneGenerator& tone) {
    ConsoleState& state = console;
    state = ConsoleState{};
    state.backend = &backend;
    state.tone = &tone;
}

const ScreenGrid& console_grid() {
    return console.grid;
}

void present_console() {
    ConsoleState& state = console;
    state.backend->present(state.grid);
}

void clear_screen() {
    console.grid.blank_all();
}

void set_colour(std::uint8_t colour) {
    console.grid.colour = colour;
}

void move_cursor(int column, int row) {
    // A position off the screen is ignored, not clamped: the cursor stays where it was.
    if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) return;
    ScreenGrid& grid = console.grid;
    grid.column = column;
    grid.row = row;
}

void write_char(std::uint8_t character) {
    ConsoleState& state = console;
    ScreenGrid& grid = state.grid;
    switch (character) {
    case 7:
        state.backend->ring_bell();
        break;
    case 8:
        // Only moves the cursor, without blanking the cell, and stops at column 1.
        if (grid.column > 1) --grid.column;
        break;
    case 10:
        // Keeps the column; on the last row the content moves up instead of the cursor moving
        // down.
        if (grid.row == SCREEN_ROWS)
            grid.scroll_up();
        else
            ++grid.row;
        break;
    case 13:
        grid.column = 1;
        break;
    default:
        grid.put(character);
    }
}

namespace {

// Has to name the same codes as the cases of write_char: one missing here would go into the grid
// with the ordinary text.
bool moves_cursor(char character) {
    return character == 7 || character == 8 || character == 10 || character == 13;
}

// Aligns to the right: width 5 and "42" give three blanks first. A longer text is not cut, and the
// test keeps the unsigned subtraction from wrapping.
void put_blanks_before(ScreenGrid& grid, std::string_view text, int width) {
    if (width > static_cast<int>(text.size()))
        grid.put_blanks(static_cast<std::size_t>(width) - text.size());
}

} // namespace

// The text goes into the grid a stretch at a time; only the bytes that move the cursor or ring
// the bell are taken one by one.
void write_text(std::string_view text, int width) {
    ScreenGrid& grid = console.grid;
    put_blanks_before(grid, text, width);
    const char* end = text.data() + text.size();
    for (const char* next = text.data(); next != end;) {
        // "ab", 13, 10, "cd" goes out as the run "ab", the two codes singly with an empty run
        // between them, then the run "cd".
        const char* stop = std::find_if(next, end, moves_cursor);
        grid.put_run(std::string_view(next, static_cast<std::size_t>(stop - next)));
        if (stop == end) break;
        write_char(static_cast<std::uint8_t>(*stop));
        next = stop + 1;
    }
}

void write_stored_text(std::string_view text, int width) {
    ScreenGrid& grid = console.grid;
    put_blanks_before(grid, text, width);
    grid.put_run(text);
}

void write_number(long value, int width) {
    // Room for the longest 64-bit value, 20 characters with its sign, so the conversion cannot run
    // out of space.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    write_text(std::string_view(digits, static_cast<std::size_t>(end - digits)), width);
}

void write_in(std::uint8_t colour, std::string_view text) {
    set_colour(colour);
    write_text(text);
}

void end_line() {
    console.grid.next_row();
}

void tone_on(unsigned hertz) {
    console.tone->tone_on(hertz);
}

void wait_ms(unsigned milliseconds) {
    // Shown first, so that what was just written is on the screen during the pause.
    present_console();
    console.tone->wait_ms(milliseconds);
}

void tone_off() {
    console.tone->tone_off();
}

void prepare_tone() {
    console.tone->prepare();
}

void stop_run(int error, const char* place) {
    char number[16];
    const std::size_t length = std::to_chars(number, number + sizeof number, error).ptr - number;
    std::string report = "Runtime error ";
    // Pads to three digits: 5 becomes 005, 106 stays, and a longer number is written whole.
    report.append(length < 3 ? 3 - length : 0, '0').append(number, length);
    write_text(report + " at " + place + ".");
    end_line();
    end_run(error);
}

} // namespace morvex
