// The screen that appends one verb to a dictionary.
#pragma once

namespace morvex {

// Lists the dictionary, appends the typed verb as its last entry and lists it again.
void AddVerbScreen();

} // namespace morvex
