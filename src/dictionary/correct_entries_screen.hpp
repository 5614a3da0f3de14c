// The screen that replaces forms of chosen entries of a dictionary in place.
#pragma once

namespace morvex {

// Lists the dictionary, then corrects one entry per pass until the learner answers "n".
void CorrectEntriesScreen();

} // namespace morvex
