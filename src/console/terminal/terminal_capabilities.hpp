// What the terminal can show, as its terminfo entry, the environment and the locale tell.
#pragma once

#include <memory>
#include <string>

#include "console/terminal/single_byte_charset.hpp"

namespace morvex {

// How the sixteen PC colours reach the terminal.
enum class ColourEncoding {
    none,    // no colours at all
    eight,   // SGR 30-37, bold for the bright half
    sixteen, // SGR 30-37 and 90-97: the terminal's own palette, whatever its theme makes of it
    cube88,  // SGR 38;5;N: the entries of an 88-colour palette nearest to the PC's own colours
    palette, // SGR 38;5;N: the 256-colour entries nearest to the PC's own colours
    direct,  // SGR 38;2;R;G;B: the PC's own colours exactly
};

struct TerminalCapabilities {
    int colours = 16; // 16 or more: bright colours directly; 8: bold for bright; fewer: none
    // Asks for palette entry 88, which only a palette of 256 colours has. Debian builds
    // rxvt-unicode with xterm's 256 colours, whose entries 16 to 87 are not the 88-colour cube
    // its rxvt-unicode entry stands for; the answer has the screens drawn in the 256.
    std::string palette_query;
    // The terminal blinks text sent with SGR 5; where it does not, the program blinks it by
    // drawing.
    bool blink = true;
    // Erasing fills with the current background, so a cleared screen is already black.
    bool back_colour_erase = true;
    // Erasing gives the cells the current foreground too. alacritty's erased cells keep the
    // default one, in which it draws its cursor: black on black on a light profile, so there
    // every blank is written.
    bool erase_sets_foreground = true;
    // The terminal shows 24-bit colour (COLORTERM, or an entry of direct colour).
    bool direct_colour = false;
    // Sets a light cursor, and gives the terminal its own cursor colour back; empty where the
    // terminal is not known to take them.
    std::string cursor_colour_on;
    std::string cursor_colour_off;
    // Asks for the cursor colour, where the terminal does not take the reset (rxvt-unicode):
    // its answer gives the colour to set back, and without an answer the colour is left alone.
    std::string cursor_colour_query;
    // Enter and leave the alternate screen (terminfo's smcup and rmcup), where the frames are
    // drawn so that neither they nor a resize reach the terminal's history; empty where the
    // terminal has none.
    std::string alternate_screen_on;
    std::string alternate_screen_off;
    // On the alternate screen a terminal may turn the mouse wheel into arrow keys, which would
    // reach the screens as PC keys whose scan codes are menu letters: xterm's alternate scroll
    // (1007) saved and turned off, and put back as it was.
    std::string wheel_as_keys_off = "\x1b[?1007s\x1b[?1007l";
    std::string wheel_as_keys_back = "\x1b[?1007r";
    // Null when the terminal speaks UTF-8.
    std::shared_ptr<const SingleByteCharset> charset;

    ColourEncoding encoding() const {
        if (colours < 8) return ColourEncoding::none;
        if (direct_colour) return ColourEncoding::direct;
        if (colours >= 256) return ColourEncoding::palette;
        if (colours >= 88) return ColourEncoding::cube88;
        return colours >= 16 ? ColourEncoding::sixteen : ColourEncoding::eight;
    }
};

} // namespace morvex
