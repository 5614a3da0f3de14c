// The fewest bytes any program could send to draw a frame on a cleared screen, and the frame as
// the file the ncurses reference draws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "emulated_terminal.hpp"

namespace morvex::bench {

// The shortest ECMA-48 sequences: a control sequence with no parameter (ESC [ H, ESC [ C) moves
// the cursor; a colour takes the shortest SGR its encoding has for it: ESC [ 9 7 m among the
// sixteen, ESC [ 3 8 ; 5 ; N m with the palette entry, ESC [ 3 8 ; 2 ; R ; G ; B m with the
// colour's own RGB in direct colour.
inline constexpr std::size_t MOVE_BYTES = 3;

enum class ColourEncoding { sixteen, palette, direct };

// The bytes of the shortest SGR that shows the PC colour in the encoding.
std::size_t colour_change_bytes(ColourEncoding encoding, int pc_colour);

struct FrameBound {
    std::size_t glyph_bytes = 0; // the non-blank characters in UTF-8
    // Blanks between two characters of a row, where fewer than MOVE_BYTES + 1 stand together:
    // the blanks between words, which nothing crosses in fewer bytes than by writing them.
    std::size_t word_blank_bytes = 0;
    std::size_t rows_written = 0; // rows with a character: one move each
    std::size_t colour_runs = 0;  // runs of equal colour over the characters, in order
    std::size_t colour_bytes = 0; // the shortest colour change of each run, together
    // What goes before any frame: a move and a line feed per row that push the shell's lines
    // into the scrollback, and the light cursor's OSC 12 where the terminal takes it.
    std::size_t set_up_bytes = 0;

    std::size_t bytes() const { return strict_bytes() + word_blank_bytes; }
    // As if the blanks between words cost nothing.
    std::size_t strict_bytes() const {
        return glyph_bytes + rows_written * MOVE_BYTES + colour_bytes + set_up_bytes;
    }
};

// The bound of the screen's frame in the encoding, after the set-up the program sent in `output`
// before its first frame.
FrameBound frame_bound(const e2e::Screen& screen, ColourEncoding encoding,
                       const std::string& output);

// One line per row; per cell its ANSI colour as a hex digit, then its UTF-8 character.
void write_frame_file(const e2e::Screen& screen, const std::filesystem::path& path);

} // namespace morvex::bench
