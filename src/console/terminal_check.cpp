// The terminal checks and the terminfo queries, kept apart from the macros <term.h> defines.
#include "terminal_check.hpp"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <term.h>

namespace morvex {

namespace {

[[noreturn]] void refuse(const char* message) {
    std::fprintf(stderr, "morvex: %s\n", message);
    std::exit(1);
}

bool has_string(const char* name) {
    const char* value = ::tigetstr(name);
    // tigetstr answers null for a capability the terminal lacks and (char*)-1 for a name that is
    // no string capability; both count as missing.
    return value != nullptr && value != reinterpret_cast<char*>(-1);
}

} // namespace

TerminalCapabilities check_terminal() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        refuse("needs a terminal: standard input and output must both be a terminal");
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0')
        refuse("TERM is not set; set it to your terminal's type, such as xterm-256color");
    int error = 0;
    // Has to come before the tiget calls, which read the entry it loads. The null name makes it
    // use TERM, and passing &error makes it return on failure instead of printing and exiting
    // itself.
    if (::setupterm(nullptr, STDOUT_FILENO, &error) != 0) {
        char message[160];
        std::snprintf(message, sizeof message, "the terminal type '%.64s' is unknown here", term);
        refuse(message);
    }
    if (!has_string("cup"))
        refuse("the terminal cannot place its cursor; a full-screen terminal is needed");
    TerminalCapabilities capabilities;
    capabilities.colours = ::tigetnum("colors");
    capabilities.blink = has_string("blink");
    // tigetflag gives -1 for a name that is no boolean capability, so only a positive answer
    // counts.
    capabilities.back_colour_erase = ::tigetflag("bce") > 0;
    return capabilities;
}

} // namespace morvex
