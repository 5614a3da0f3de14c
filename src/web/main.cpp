// The browser edition's entry: the page as the terminal, Web Audio as the speaker, then the menu.
// The program's events go to the page too (web_program_events.cpp).
// The page has mounted the learner's dictionaries and made their folder the working directory.
#include "app/main_menu.hpp"
#include "console/console.hpp"
#include "web/web_backend.hpp"
#include "web/web_tone.hpp"

int main() {
    using namespace morvex;
    static WebBackend page;
    static WebTone tone;
    attach_console(page, tone);
    seed_random();
    // Every run ends inside the menu, through end_run.
    MainMenu();
}
