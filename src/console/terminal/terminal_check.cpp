// The terminal checks and the terminfo queries, kept apart from the macros <term.h> defines.
#include "console/terminal/terminal_check.hpp"

#include <cstdlib>
#include <initializer_list>
#include <libintl.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include <term.h>

namespace morvex {

namespace {

const char* string_of(const char* name) {
    const char* value = ::tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

// A refusal is shown before any screen, in the user's language where the program's catalogue has
// it; the English text is the message id, and "{1}" the place of the terminal's name.
std::string translated(const char* english, std::string_view name = {}) {
    std::string message = ::gettext(english);
    if (const std::size_t place = message.find("{1}"); place != std::string::npos)
        message.replace(place, 3, name);
    return message;
}

bool has_string(const char* name) {
    return string_of(name) != nullptr;
}

// The terminal's name as it may be shown in a message: a name holding control characters would
// act on the very terminal the message is about.
std::string printable(const char* name) {
    std::string shown;
    for (const char* at = name; *at != '\0' && shown.size() < 64; ++at)
        shown += *at >= 0x20 && *at < 0x7F ? *at : '?';
    return shown;
}

// The screen is drawn with ECMA-48 sequences (ESC [ ...), which a terminal that places its
// cursor otherwise, as a VT52 does, would show as garbage.
bool speaks_ecma48(const char* placing_sequence) {
    return placing_sequence[0] == '\x1b' && placing_sequence[1] == '[';
}

bool starts_with_any(std::string_view term, std::initializer_list<std::string_view> prefixes) {
    for (const std::string_view prefix : prefixes)
        if (term.substr(0, prefix.size()) == prefix) return true;
    return false;
}

// The entry that stands in for a missing one of the family: GNU screen's own where it is a
// screen, for it lacks back colour erase, which xterm's entry claims.
bool set_up_stand_in(std::string_view term, int output) {
    int error = 0;
    if (starts_with_any(term, {"screen"}) && ::setupterm("screen-256color", output, &error) == 0)
        return true;
    return ::setupterm("xterm-256color", output, &error) == 0;
}

bool set_in_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// kitty itself, not a multiplexer running in it, which keeps the wheel and the cursor its own.
bool is_kitty(std::string_view term) {
    return starts_with_any(term, {"xterm-kitty"}) ||
           (set_in_environment("KITTY_WINDOW_ID") && starts_with_any(term, {"xterm"}));
}

// kitty turns the wheel into arrow keys on the alternate screen and has no alternate scroll mode
// to turn off: the wheel is reported as the mouse's instead (SGR 1006, which the key decoder
// drops), so it reaches the screens as nothing. Selecting text takes Shift meanwhile.
void take_wheel_as_reports(TerminalCapabilities& capabilities) {
    capabilities.wheel_as_keys_off += "\x1b[?1000h\x1b[?1006h";
    capabilities.wheel_as_keys_back = "\x1b[?1006l\x1b[?1000l" + capabilities.wheel_as_keys_back;
}

// A light cursor on the black screen, where a theme's dark cursor would vanish: terminfo's Cs and
// Cr, or xterm's OSC 12 for kitty and rxvt-unicode, whose entries do not name it. rxvt-unicode
// ignores the reset (OSC 112): it is asked for its colour, to be set back as it was where it
// answers; its default cursor is drawn in its foreground, black on a light profile, so the light
// one is set even unanswered.
void set_cursor_colour(std::string_view term, TerminalCapabilities& capabilities) {
    // The PC's light grey. Not white: xterm draws a cursor of its background's colour in its
    // foreground's, which a light profile's black would hide on the black screen.
    constexpr const char* LIGHT_CURSOR = "#aaaaaa";
    const char* set = string_of("Cs");
    const char* reset = string_of("Cr");
    if (set != nullptr && reset != nullptr) {
        capabilities.cursor_colour_on = ::tiparm(set, LIGHT_CURSOR);
        capabilities.cursor_colour_off = reset;
    } else if (is_kitty(term)) {
        // kitty takes xterm's OSC 12 and its reset, though its entry names neither; a light
        // profile's dark cursor would vanish on the black screen there too.
        capabilities.cursor_colour_on = std::string("\x1b]12;") + LIGHT_CURSOR + "\x07";
        capabilities.cursor_colour_off = "\x1b]112\x07";
    } else if (starts_with_any(term, {"rxvt"})) {
        capabilities.cursor_colour_on = std::string("\x1b]12;") + LIGHT_CURSOR + "\x07";
        capabilities.cursor_colour_off = "\x1b]112\x07";
        capabilities.cursor_colour_query = "\x1b]12;?\x07";
    }
}

// xterm announces itself in XTERM_VERSION and draws the 256-colour palette and 24-bit colour
// whatever its entry says; Debian starts it as TERM=xterm, an entry of 8 colours.
bool is_xterm_itself(std::string_view term) {
    return set_in_environment("XTERM_VERSION") &&
           (term == "xterm" || starts_with_any(term, {"xterm-"}));
}

// 24-bit colour where the entry says so, or where the terminal announces it in COLORTERM. GNU
// screen passes COLORTERM on from the terminal it runs in, but shows no 24-bit colour itself.
bool shows_direct_colour(std::string_view term, int colours) {
    if (colours >= 0x1000000 || ::tigetflag("RGB") > 0 || is_xterm_itself(term)) return true;
    const char* announced = std::getenv("COLORTERM");
    if (announced == nullptr || colours < 8 || starts_with_any(term, {"screen"})) return false;
    const std::string_view value = announced;
    return value == "truecolor" || value == "24bit";
}

bool colour_term_is_any(std::initializer_list<std::string_view> prefixes) {
    const char* announced = std::getenv("COLORTERM");
    return announced != nullptr && starts_with_any(announced, prefixes);
}

// GNU screen translates the 256-colour palette's SGR to the terminal it runs in, as that
// terminal's entry allows: the 256 themselves, rxvt-unicode's 88, or sixteen. Its window knows
// that entry only where TERM names it (screen.xterm-256color); its own "screen" says 8, and so
// does the TERMCAP it exports, whatever the terminal. What the window inherited from the
// terminal screen was started in then tells: COLORTERM announcing direct colour (alacritty,
// kitty, VTE, Konsole, whose entries have 256 colours) or rxvt-unicode's rxvt-xpm. Without
// either, screen's 8 colours and bold.
bool screen_passes_palette_on(std::string_view term) {
    const bool screen_entry = term == "screen" || starts_with_any(term, {"screen-"});
    return screen_entry && set_in_environment("STY") &&
           colour_term_is_any({"truecolor", "24bit", "rxvt"});
}

int colour_count(std::string_view term) {
    const int colours = ::tigetnum("colors");
    if (is_xterm_itself(term) || (colours < 256 && screen_passes_palette_on(term))) return 256;
    return colours;
}

// Debian's rxvt-unicode draws xterm's 256 colours whatever its entry names, and says so by
// answering for an entry the 88-colour palette lacks.
std::string palette_size_query(int colours) {
    return colours == 88 ? "\x1b]4;88;?\x07" : "";
}

std::string_view string_or_empty(const char* name) {
    const char* value = string_of(name);
    return value != nullptr ? value : std::string_view();
}

bool is_multiplexer(std::string_view term) {
    return starts_with_any(term, {"screen", "tmux"});
}

// alacritty itself, told by its entry or its environment outside a multiplexer.
bool is_alacritty(std::string_view term) {
    if (is_multiplexer(term)) return false;
    return starts_with_any(term, {"alacritty"}) || set_in_environment("ALACRITTY_LOG") ||
           set_in_environment("ALACRITTY_WINDOW_ID");
}

// Terminals whose entry names blink but which draw it standing still: alacritty never blinks,
// rxvt-unicode blinks only on its default background, and the screen's black is an explicit
// one. Inside a multiplexer the outer terminal is not known, and SGR 5 is left to it.
bool blink_stands_still(std::string_view term) {
    if (is_multiplexer(term)) return false;
    return starts_with_any(term, {"rxvt"}) || is_alacritty(term) ||
           set_in_environment("KITTY_WINDOW_ID");
}

// Both or neither: a screen entered must be left.
void set_alternate_screen(TerminalCapabilities& capabilities) {
    const char* enter = string_of("smcup");
    const char* leave = string_of("rmcup");
    if (enter == nullptr || leave == nullptr) return;
    capabilities.alternate_screen_on = enter;
    capabilities.alternate_screen_off = leave;
}

} // namespace

// Their entries are what a machine reached over ssh often lacks.
bool in_xterm_family(std::string_view term) {
    if (starts_with_any(term, {"xterm-", "tmux-", "screen-", "screen.", "rxvt-unicode-", "vte-"}))
        return true;
    for (const std::string_view name : {"alacritty", "kitty", "foot", "wezterm", "ghostty"})
        if (term == name || (term.substr(0, name.size()) == name && term[name.size()] == '-'))
            return true;
    return false;
}

std::optional<TerminalCapabilities> check_terminal(int input, int output, std::string& refusal) {
    auto refuse = [&refusal](std::string message) {
        refusal = std::move(message);
        return std::nullopt;
    };
    if (!::isatty(input) || !::isatty(output))
        return refuse(
            translated("needs a terminal: standard input and output must both be a terminal"));
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0')
        return refuse(
            translated("TERM is not set; set it to your terminal's type, such as xterm-256color"));
    int error = 0;
    if (::setupterm(nullptr, output, &error) != 0 &&
        !(in_xterm_family(term) && set_up_stand_in(term, output)))
        return refuse(
            translated("the terminal type '{1}' is unknown here", printable(term)) +
            translated("; where it is like xterm, TERM=xterm-256color lets morvex go on"));
    const char* placing_sequence = string_of("cup");
    if (placing_sequence == nullptr)
        return refuse(
            translated("the terminal cannot place its cursor; a full-screen terminal is needed"));
    if (!speaks_ecma48(placing_sequence))
        return refuse(translated("the terminal type '{1}' does not take ANSI control sequences",
                                 printable(term)));
    TerminalCapabilities capabilities;
    capabilities.colours = colour_count(term);
    capabilities.palette_query = palette_size_query(capabilities.colours);
    capabilities.blink = has_string("blink") && !blink_stands_still(term);
    capabilities.back_colour_erase = ::tigetflag("bce") > 0;
    capabilities.erase_sets_foreground = !is_alacritty(term);
    capabilities.direct_colour = shows_direct_colour(term, capabilities.colours);
    set_cursor_colour(term, capabilities);
    set_alternate_screen(capabilities);
    if (is_kitty(term)) take_wheel_as_reports(capabilities);
    capabilities.charset = single_byte_charset(
        environment_charset(), {string_or_empty("acsc"), string_or_empty("enacs"),
                                string_or_empty("smacs"), string_or_empty("rmacs")});
    return capabilities;
}

} // namespace morvex
