// The verdict on a wrong answer: the buzz, the blinking word and the table of the right forms.
#pragma once

namespace morvex {

// Writes from the cursor, which stands at column 1 of the row below the last answer, and counts
// one more wrong answer. Leaves the cursor at column 1 below the table with colour 7 set.
void WrongAnswerScreen();

} // namespace morvex
