// The screen that makes a new dictionary from typed verbs.
#pragma once

namespace morvex {

// Creates (or empties) the named dictionary, writes each typed verb at once and closes it.
void CreateDictionaryScreen();

} // namespace morvex
