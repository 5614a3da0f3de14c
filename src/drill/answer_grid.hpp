// The framed grid of a drill question, in whose empty row the learner answers.
#pragma once

namespace morvex {

// Draws six lines from the cursor, which stands at column 1: the titled frame and one empty
// answer row. Leaves the cursor at column 1 below the grid with colour 15 set.
void AnswerGrid();

} // namespace morvex
