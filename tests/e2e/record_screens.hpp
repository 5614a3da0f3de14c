// Records of any bytes as the dictionary screens show them, and where those screens stand.
#pragma once

#include <string>

#include "dictionary/file/verb_entry.hpp"
#include "dictionary_screens.hpp"
#include "pty_session.hpp"

namespace morvex::e2e {

// A field of a record as the screens show it: the glyphs of its text, at most 12 of them.
std::string shown_field(const VerbEntry& entry, VerbForm form);

// Some row of the screen shows the text from the column on.
Condition shown_in_some_row(int column, std::string text);
// The listing's closing prompt stands on the row above the cursor.
Condition listing_footer_shown();
// The cursor waits at the column of the row: the program reads there.
Condition cursor_at(int column, int row);

} // namespace morvex::e2e
