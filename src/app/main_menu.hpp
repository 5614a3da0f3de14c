// The main menu: the only main loop of the program.
#pragma once

namespace morvex {

// Draws the menu, runs what each key selects and comes back; the run ends inside it.
[[noreturn]] void MainMenu();

} // namespace morvex
