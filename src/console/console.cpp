// The screen operations and the stop of the run, over the grid and the attached backend.
#include "console.hpp"

#include <cstdio>
#include <cstdlib>

#include "console_state.hpp"

namespace morvex {

ConsoleState& console_state() {
    static ConsoleState state;
    return state;
}

void attach_console(ConsoleBackend& backend, ToneGenerator& tone) {
    ConsoleState& state = console_state();
    state = ConsoleState{};
    state.backend = &backend;
    state.tone = &tone;
}

const ScreenGrid& console_grid() {
    return console_state().grid;
}

void present_console() {
    ConsoleState& state = console_state();
    state.backend->present(state.grid);
}

void clear_screen() {
    console_state().grid.blank_all();
}

void set_colour(std::uint8_t colour) {
    console_state().grid.colour = colour;
}

void move_cursor(int column, int row) {
    if (column < 1 || column > SCREEN_COLUMNS || row < 1 || row > SCREEN_ROWS) return;
    ScreenGrid& grid = console_state().grid;
    grid.column = column;
    grid.row = row;
}

void write_char(std::uint8_t character) {
    ConsoleState& state = console_state();
    ScreenGrid& grid = state.grid;
    switch (character) {
    case 7:
        state.backend->ring_bell();
        break;
    case 8:
        if (grid.column > 1) --grid.column;
        break;
    case 10:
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

void write_blanks_before(std::string_view text, int width) {
    for (int blanks = width - static_cast<int>(text.size()); blanks > 0; --blanks) write_char(' ');
}

} // namespace

void write_text(std::string_view text, int width) {
    write_blanks_before(text, width);
    for (char character : text) write_char(static_cast<std::uint8_t>(character));
}

void write_stored_text(std::string_view text, int width) {
    write_blanks_before(text, width);
    ScreenGrid& grid = console_state().grid;
    for (char character : text) grid.put(static_cast<std::uint8_t>(character));
}

void write_number(long value, int width) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%ld", value);
    write_text(std::string_view(digits, static_cast<std::size_t>(length)), width);
}

void end_line() {
    console_state().grid.next_row();
}

void tone_on(unsigned hertz) {
    console_state().tone->tone_on(hertz);
}

void wait_ms(unsigned milliseconds) {
    present_console();
    console_state().tone->wait_ms(milliseconds);
}

void tone_off() {
    console_state().tone->tone_off();
}

void stop_run(int error, const char* place) {
    char report[96];
    std::snprintf(report, sizeof report, "Runtime error %03d at %s.", error, place);
    write_text(report);
    end_line();
    end_run(error);
}

void end_run(int status) {
    ConsoleState& state = console_state();
    state.tone->tone_off();
    state.backend->end_run(state.grid, status);
    std::abort(); // a backend's end_run never returns
}

} // namespace morvex
