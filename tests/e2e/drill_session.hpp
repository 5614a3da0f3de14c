// A drill on the real terminal: its dictionary in the run's directory, the screens it is waited
// for by, the keys that answer a question, and the rows of its two tables.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "morvex_fixture.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {

using testing::Forms;
// The entries, in CP852 records, as the file `name`.slv in the directory.
using testing::write_dictionary;
// The rows the headless tests expect as well.
using testing::RIGHT_VERDICT_ROW;
using testing::WRONG_VERDICT_ROW;

inline const Forms BEGIN = {"begin", "začít", "began", "begun"};

// Index 0 to 3: base form, Czech form, past simple, past participle.
inline constexpr int GRID_COLUMNS[] = {8, 24, 40, 56};
inline constexpr int FORM_COLOURS[] = {9, 11, 3, 13};

inline constexpr int WHITE = 15;
inline constexpr int YELLOW = 14;
inline constexpr int LIGHT_RED = 12;

// The drill's name prompt on row 25, waiting for the name.
Condition name_prompt_shown();
// A fresh question: the grid's bottom border on row 16, nothing below it, the cursor in a cell
// of row 15.
Condition question_shown();
// "Pro návrat do hlavního menu stiskněte M" on the row, the cursor behind it.
Condition return_prompt_on(int row);

// From the menu: the drill's key, the dictionary's name and Enter, then the first question.
::testing::AssertionResult start_drill(PtySession& session, const std::string& key,
                                       const std::string& name);

// The keys that type the three forms a question showing `shown` asks for, each ended by Enter.
std::string answers_for(const Forms& typed, int shown);
// The form whose cell holds text while the first answer is awaited; -1 when none does.
int shown_form(const Screen& screen);

// Rows 1 to 10 as the menu left them, to compare with a question's banner.
std::vector<std::string> banner_of(const Screen& screen);

// The top border, the two title rows and the separator from `first_row` on, with the frame in
// its colour and each title in its form's colour.
::testing::AssertionResult table_head_at(const Screen& screen, int first_row, int frame_colour);
// The bottom border on the row, in the frame's colour.
::testing::AssertionResult bottom_border_at(const Screen& screen, int row, int frame_colour);
// Row 15 of a question: each form's 14 free columns hold `cells` (an empty text for a cell left
// blank) in its colour, the white frame between them untouched.
::testing::AssertionResult answer_row_holds(const Screen& screen, const Forms& cells);
// The row of the right forms below "ŠPATNĚ  !!!": each right-justified before its frame
// character in its colour, the frame light red.
::testing::AssertionResult right_forms_at(const Screen& screen, int row, const Forms& forms);
// The return prompt on the row in brown with its "M" in yellow, the cursor behind the "M".
::testing::AssertionResult return_prompt_at(const Screen& screen, int row);
// Every row from `first_row` to 25 is blank.
::testing::AssertionResult blank_from(const Screen& screen, int first_row);

} // namespace morvex::e2e
