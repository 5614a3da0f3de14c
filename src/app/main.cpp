// Program entry: the terminal and the tone generator, the random seed, then the main menu.
#include "app/main_menu.hpp"
#include "console/console.hpp"
#include "console/sound_device.hpp"
#include "console/terminal_backend.hpp"
#include "console/terminal_session.hpp"

#include <csignal>

int main() {
    using namespace morvex;
    // A write beyond the file-size limit then fails and is reported instead of killing the run.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before the terminal is taken over, so that nothing a sound library might still print
    // lands on the screen.
    ToneGenerator& tone = open_sound_device();
    TerminalSession::set_silencer(silence_sound_device);
    TerminalBackend terminal;
    attach_console(terminal, tone);
    seed_random();
    MainMenu();
}
