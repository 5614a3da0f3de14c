// Program entry: the terminal and the tone generator, the random seed, then the main menu.
#include "app/main_menu.hpp"
#include "console/console.hpp"
#include "console/terminal_backend.hpp"

#include <csignal>

int main() {
    using namespace morvex;
    // A write beyond the file-size limit then fails and is reported instead of killing the run.
    std::signal(SIGXFSZ, SIG_IGN);
    TerminalBackend terminal;
    SilentTone tone;
    attach_console(terminal, tone);
    seed_random();
    MainMenu();
}
