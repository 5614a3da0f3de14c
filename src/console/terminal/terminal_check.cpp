// The terminal checks and the terminfo queries, kept apart from the macros <term.h> defines.
#include "console/terminal/terminal_check.hpp"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include <term.h>

namespace morvex {

namespace {

const char* string_of(const char* name) {
    const char* value = ::tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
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

} // namespace

std::optional<TerminalCapabilities> check_terminal(int input, int output, std::string& refusal) {
    auto refuse = [&refusal](std::string message) {
        refusal = std::move(message);
        return std::nullopt;
    };
    if (!::isatty(input) || !::isatty(output))
        return refuse("needs a terminal: standard input and output must both be a terminal");
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0')
        return refuse("TERM is not set; set it to your terminal's type, such as xterm-256color");
    int error = 0;
    if (::setupterm(nullptr, output, &error) != 0)
        return refuse("the terminal type '" + printable(term) + "' is unknown here");
    const char* placing_sequence = string_of("cup");
    if (placing_sequence == nullptr)
        return refuse("the terminal cannot place its cursor; a full-screen terminal is needed");
    if (!speaks_ecma48(placing_sequence))
        return refuse("the terminal type '" + printable(term) +
                      "' does not take ANSI control sequences");
    TerminalCapabilities capabilities;
    capabilities.colours = ::tigetnum("colors");
    capabilities.blink = has_string("blink");
    capabilities.back_colour_erase = ::tigetflag("bce") > 0;
    return capabilities;
}

} // namespace morvex
