// The verdict on a right answer: "DOBŘE" and the rising tune.
#pragma once

namespace morvex {

// Writes from the cursor, which stands at column 1 of the row below the last answer, and counts
// one more right answer. Leaves the cursor at column 1 two rows lower.
void CorrectAnswerCue();

} // namespace morvex
