// The drill: one name prompt, then random questions until the learner goes back to the menu.
#pragma once

namespace morvex {

// Expects the menu's key in run.menu_key ("R" or "r" for a mixed drill) and, for a fixed drill,
// run.drill_mode set. Returns when "M" or "m" ends a question; the dictionary is closed then.
void DrillLoop();

} // namespace morvex
