// Program entry: the options, the terminal and the sound, the random seed, the main menu, and the
// one ending of every run.
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/command_line.hpp"
#include "app/journal_notices.hpp"
#include "app/main_menu.hpp"
#include "console/console.hpp"
#include "console/sound/sound_device.hpp"
#include "console/terminal/terminal_backend.hpp"
#include "console/terminal/terminal_session.hpp"
#include "dictionary/learner_copy.hpp"

int main(int argc, char** argv) {
    using namespace morvex;
    start_messages();
    switch (request_of(argc, argv)) {
    case Request::help:
        return print_help();
    case Request::version:
        return print_version();
    case Request::run:
        break;
    }
    set_installed_starter(beside_program(MORVEX_STARTER_FROM_PROGRAM));
    // Declared before the terminal, so that it is closed after the terminal is given back.
    SoundDevice sound;
    std::string refusal;
    std::unique_ptr<TerminalBackend> terminal =
        TerminalBackend::open(STDIN_FILENO, STDOUT_FILENO, refusal);
    if (!terminal) {
        std::fprintf(stderr, "morvex: %s\n", refusal.c_str());
        return 1;
    }
    TerminalSession::set_silencer(SoundDevice::silence);
    attach_console(*terminal, sound);
    seed_random();
    int status = 0;
    try {
        MainMenu();
    } catch (const RunEnd& end) {
        status = end.status;
    }
    terminal->leave(console_grid());
    terminal.reset();
    print_journal_notices();
    return status;
}
