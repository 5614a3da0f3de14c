// The browser edition's entry: the page as the terminal and as the listener to the program's
// events, Web Audio as the speaker, then the menu.
// The page has mounted the learner's dictionaries and made their folder the working directory.
#include "app/main_menu.hpp"
#include "console/console.hpp"
#include "console/program_events.hpp"
#include "web/web_backend.hpp"
#include "web/web_program_events.hpp"
#include "web/web_tone.hpp"

int main() {
    using namespace morvex;
    static WebBackend page;
    static WebTone tone;
    static WebProgramEvents events;
    attach_console(page, tone);
    attach_program_events(events);
    seed_random();
    // Every run ends inside the menu, through end_run.
    MainMenu();
}
