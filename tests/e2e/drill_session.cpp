// The drill's screen conditions and the checks of its tables' rows and colours.
#include "drill_session.hpp"

#include <initializer_list>

namespace morvex::e2e {

namespace {

constexpr int BROWN = 6;
constexpr int ANSWER_ROW = 15;
// Frame characters stand 16 columns apart. Text starting two columns behind one at column 6 fills
// columns 8 to 21 and ends right before the next at 22.
constexpr int CELL_WIDTH = 14;
// One column less than an answer's cell: the text fills columns 8 to 20, and column 21 is checked
// in the frame's colour.
constexpr int RIGHT_FORM_WIDTH = 13;

::testing::AssertionResult first_failure(std::initializer_list<::testing::AssertionResult> checks) {
    // The checks have already run when the list arrives, so their order decides which failure is
    // reported, not which checks are made. A check in the list cannot count on an earlier one
    // having passed.
    for (const ::testing::AssertionResult& check : checks)
        if (!check) return check;
    return ::testing::AssertionSuccess();
}

// The row reads the text padded to 80 columns.
::testing::AssertionResult row_reads(const Screen& screen, int row, const std::string& text) {
    // The text is padded here, so callers pass it bare, and an empty text stands for a blank row.
    if (screen.row_text(row) == padded(text)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " reads \"" << screen.row_text(row)
                                         << "\" instead of \"" << padded(text) << "\"";
}

// The five frame characters of a table row stand at columns 6, 22, 38, 54 and 70; the texts of
// the four forms lie between them, from `text_start` (relative to the cell's frame character)
// for `text_width` columns, and the rest of the row is in the frame's colour.
::testing::AssertionResult cell_colours(const Screen& screen, int row, int frame_colour,
                                        int text_start, int text_width) {
    // The fifth frame character, at column 70, needs no place in this list because the last run,
    // up to column 80, covers it.
    constexpr int FRAMES[] = {6, 22, 38, 54};
    for (int form = 0; form < 4; ++form) {
        const int first = FRAMES[form] + text_start;
        // The frame's run reaches from the end of the previous text to the start of this one, or
        // from column 1 for the first form. With `text_start` 2 and `text_width` 14 the runs are 1
        // to 7 frame, 8 to 21 text, 22 to 23 frame, 24 to 37 text, and so on, with 70 to 80 left
        // for the last check. No column is skipped.
        const int before_first = form == 0 ? 1 : FRAMES[form - 1] + text_start + text_width;
        if (auto frame = in_colour(screen, row, {before_first, first - 1, frame_colour}); !frame)
            return frame;
        if (auto text = in_colour(screen, row, {first, first + text_width - 1, FORM_COLOURS[form]});
            !text)
            return text;
    }
    return in_colour(screen, row, {FRAMES[3] + text_start + text_width, 80, frame_colour});
}

} // namespace

Condition name_prompt_shown() {
    return [](const Screen& screen) {
        // The cursor must stand one column behind the prompt, so a prompt with part of a name
        // already typed after it does not match.
        return text_at(1, 25, testing::DRILL_NAME_PROMPT)(screen) &&
               screen.cursor() ==
                   CursorView{static_cast<int>(cell_count(testing::DRILL_NAME_PROMPT)) + 1, 25};
    };
}

Condition question_shown() {
    return [](const Screen& screen) {
        // A verdict, a table or a return prompt left from the question before lies in these rows,
        // so the condition holds only after they have been cleared.
        for (int row = 17; row <= 25; ++row)
            if (screen.row_text(row) != padded("")) return false;
        // The cursor's column is left open, since the first cell to fill depends on which form the
        // question shows.
        return text_at(6, 16, "╚")(screen) && screen.cursor().row == ANSWER_ROW;
    };
}

Condition return_prompt_on(int row) {
    return [row](const Screen& screen) {
        return text_at(1, row, testing::RETURN_PROMPT_ROW)(screen) &&
               screen.cursor() == CursorView{40, row};
    };
}

::testing::AssertionResult start_drill(PtySession& session, const std::string& key,
                                       const std::string& name) {
    // The menu must already be on the screen. The name is held back until its prompt is there, and
    // a failed wait is returned at once, without typing the name.
    session.send(key);
    if (auto prompt = session.wait_for(name_prompt_shown()); !prompt) return prompt;
    session.send(name + "\r");
    return session.wait_for(question_shown());
}

std::string answers_for(const Forms& typed, int shown) {
    std::string keys;
    // `typed` has a place for all four forms, and the one at `shown` is skipped. BEGIN with
    // `shown` 0 gives "začít", "began" and "begun", each with its Enter; an empty form gives a
    // bare Enter.
    for (int form = 0; form < 4; ++form)
        if (form != shown) keys += typed[static_cast<std::size_t>(form)] + "\r";
    return keys;
}

int shown_form(const Screen& screen) {
    int shown = -1;
    for (int form = 0; form < 4; ++form) {
        // Looking at the first column of a cell is enough, as the text in a cell starts there.
        if (screen.cell(GRID_COLUMNS[form], ANSWER_ROW).text == " ") continue;
        // A second filled cell also gives -1, because the shown form can then no longer be told
        // from an answer.
        if (shown != -1) return -1;
        shown = form;
    }
    return shown;
}

std::vector<std::string> banner_of(const Screen& screen) {
    std::vector<std::string> rows = frame_of(screen);
    rows.resize(10);
    return rows;
}

::testing::AssertionResult table_head_at(const Screen& screen, int first_row, int frame_colour) {
    // Each title fills its cell from the column behind the frame character, the first from the
    // column after the blank that opens the row.
    return first_failure({
        row_reads(screen, first_row, testing::GRID_TOP_ROW),
        in_colour(screen, first_row, {1, 80, frame_colour}),
        row_reads(screen, first_row + 1, testing::GRID_ENGLISH_TITLES_ROW),
        cell_colours(screen, first_row + 1, frame_colour, 1, 15),
        row_reads(screen, first_row + 2, testing::GRID_CZECH_TITLES_ROW),
        cell_colours(screen, first_row + 2, frame_colour, 1, 15),
        row_reads(screen, first_row + 3, testing::GRID_SEPARATOR_ROW),
        in_colour(screen, first_row + 3, {1, 80, frame_colour}),
    });
}

::testing::AssertionResult bottom_border_at(const Screen& screen, int row, int frame_colour) {
    return first_failure({row_reads(screen, row, testing::GRID_BOTTOM_ROW),
                          in_colour(screen, row, {1, 80, frame_colour})});
}

::testing::AssertionResult answer_row_holds(const Screen& screen, const Forms& cells) {
    return first_failure({row_reads(screen, ANSWER_ROW, testing::answer_row(cells)),
                          cell_colours(screen, ANSWER_ROW, WHITE, 2, CELL_WIDTH)});
}

::testing::AssertionResult right_forms_at(const Screen& screen, int row, const Forms& forms) {
    return first_failure({row_reads(screen, row, testing::right_forms_row(forms)),
                          cell_colours(screen, row, LIGHT_RED, 2, RIGHT_FORM_WIDTH)});
}

::testing::AssertionResult return_prompt_at(const Screen& screen, int row) {
    // The cursor is checked first and on its own, so that a wrong position is reported with the
    // column and row it was found at.
    if (screen.cursor() != CursorView{40, row})
        return ::testing::AssertionFailure() << "the cursor is at column " << screen.cursor().column
                                             << " of row " << screen.cursor().row;
    return first_failure({row_reads(screen, row, testing::RETURN_PROMPT_ROW),
                          in_colour(screen, row, {1, 38, BROWN}),
                          in_colour(screen, row, {39, 39, YELLOW})});
}

::testing::AssertionResult blank_from(const Screen& screen, int first_row) {
    // A `first_row` beyond 25 leaves nothing to check and counts as success.
    for (int row = first_row; row <= 25; ++row)
        if (auto blank = row_reads(screen, row, ""); !blank) return blank;
    return ::testing::AssertionSuccess();
}

} // namespace morvex::e2e
