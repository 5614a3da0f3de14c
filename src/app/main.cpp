// Program entry: the terminal and the tone generator, the random seed, then the main menu.
#include "app/main_menu.hpp"
#include "console/console.hpp"
#include "console/terminal_backend.hpp"

int main() {
    using namespace morvex;
    TerminalBackend terminal;
    SilentTone tone;
    attach_console(terminal, tone);
    seed_random();
    MainMenu();
}
