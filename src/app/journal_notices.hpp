// What the program says, once the terminal is given back, of the journals it left alone.
#pragma once

namespace morvex {

// One line on standard error for each journal left alone in the run, in the user's language.
void print_journal_notices();

} // namespace morvex
