// The console operations every screen is written in: screen, keyboard, tones, random numbers and
// the stop of the run on a failed operation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_backend.hpp"
#include "console/screen_grid.hpp"
#include "console/tone.hpp"

namespace morvex {

// The longest line the learner can type; a read keeps the first `maximum` of them.
inline constexpr std::size_t INPUT_LINE_LIMIT = 126;

// Connects the console to a terminal (or a scripted one) and a tone generator, and starts it
// afresh: blank grid, cursor at column 1 of row 1, colour 7, no pending key, no previous line.
void attach_console(ConsoleBackend& backend, ToneGenerator& tone);
const ScreenGrid& console_grid();

// Screen.
void clear_screen();
void set_colour(std::uint8_t colour);
void move_cursor(int column, int row);
void write_text(std::string_view text, int width = 0);
// Writes a text read from a dictionary the way write_text does, except that every byte is one
// glyph: a file's control codes neither move the cursor nor ring the bell.
void write_stored_text(std::string_view text, int width = 0);
void write_char(std::uint8_t character);
void write_number(long value, int width = 0);
// Sets the colour, then writes the text.
void write_in(std::uint8_t colour, std::string_view text);
void end_line();

// Keyboard.
std::uint8_t read_key();
void read_line(std::string& text, std::size_t maximum);
std::uint16_t read_number();
void wait_line();

// Tone generator.
void tone_on(unsigned hertz);
void wait_ms(unsigned milliseconds);
void tone_off();
// Gets the tone generator ready while the learner is still typing, so that the first verdict
// sounds on a device that has had time to start.
void prepare_tone();

// Random numbers.
void seed_random();
unsigned random_below(unsigned n);

// How every native run ends: end_run throws it out of whatever screen is running, and it is caught
// once, where the run was started, which then leaves the grid as the last frame, restores the
// terminal and closes the sound.
struct RunEnd {
    int status;
};

// Writes "Runtime error NNN at PLACE." at the cursor and ends the run with status NNN.
[[noreturn]] void stop_run(int error, const char* place);
// Ends the run with the screen left as it stands and the tone silenced. It is the one operation
// whose body each build links for itself: run_end.cpp throws RunEnd; a build without exceptions
// (the browser's) links an ending that shows the last frame and stops there.
[[noreturn]] void end_run(int status);

} // namespace morvex
