// The help page of the main menu.
#pragma once

namespace morvex {

// Draws the page and returns after one key; a two-code key leaves its scan code to the menu.
void HelpScreen();

} // namespace morvex
