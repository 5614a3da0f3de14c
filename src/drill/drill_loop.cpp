// The drill loop: the name prompt under the menu, and per question the draw, the answers typed
// into the grid, the verdict and the key that asks the next question or goes back.
#include "drill/drill_loop.hpp"

#include <array>
#include <string_view>

#include "console/console.hpp"
#include "console/cp852.hpp"
#include "console/program_events.hpp"
#include "dictionary/name_prompt.hpp"
#include "drill/answer_grid.hpp"
#include "drill/answer_judging.hpp"
#include "drill/correct_answer_cue.hpp"
#include "drill/wrong_answer_screen.hpp"
#include "run/run_state.hpp"
#include "run/title_banner.hpp"

namespace morvex {

namespace {

constexpr int ANSWER_ROW = 15;

bool is_mixed_drill() {
    return run.menu_key == 'R' || run.menu_key == 'r';
}

// Asked once per drill, on row 25 with the menu still above it.
void ask_drill_dictionary() {
    end_line();
    ask_existing_dictionary_name("Zadej název slovníku, ze kterého chceš vyzkoušet ("_cp852, WHITE);
}

// The dictionary is opened and measured anew for every question, so a change made on disk
// between questions is seen by the next one. The form is drawn after the entry.
void draw_question() {
    dictionary_file.open_existing(run.dictionary_path);
    const std::uint16_t count = dictionary_file.entry_count();
    run.entry_number = static_cast<std::uint16_t>(random_below(count) + 1);
    dictionary_file.seek_entry(static_cast<std::uint16_t>(run.entry_number - 1));
    dictionary_file.read_entry(entry_buffer);
    for (VerbForm form : VERB_FORMS) run.form_text[form_index(form)] = entry_buffer.field(form);
    if (is_mixed_drill()) run.drill_mode = static_cast<DrillMode>(random_below(4) + 1);
}

// Told once the question is drawn and before the first answer's read presents it.
void tell_question(VerbForm shown) {
    std::array<std::string_view, 4> forms;
    for (VerbForm form : VERB_FORMS) forms[form_index(form)] = run.form_text[form_index(form)];
    program_events().question(forms, static_cast<int>(form_index(shown)), run.entry_number);
}

// Each answer is typed inside its cell in its form's colour; its Enter leaves the cursor at
// column 1 of the grid's bottom border.
void show_question_and_read_answers() {
    TitleBanner();
    AnswerGrid();
    const VerbForm shown = shown_form(run.drill_mode);
    move_cursor(form_grid_column(shown), ANSWER_ROW);
    set_colour(form_colour(shown));
    write_stored_text(run.form_text[form_index(shown)]);
    end_line();
    tell_question(shown);
    for (VerbForm form : VERB_FORMS) {
        if (form == shown) continue;
        move_cursor(form_grid_column(form), ANSWER_ROW);
        set_colour(form_colour(form));
        program_events().answer_field(static_cast<int>(form_index(form)));
        read_line(run.answer_text[form_index(form)], WORKING_STRING_SIZE);
    }
}

std::uint8_t ask_for_return_key() {
    set_colour(BROWN);
    write_text("Pro návrat do hlavního menu stiskněte "_cp852);
    set_colour(YELLOW);
    write_char('M');
    return read_key();
}

} // namespace

void DrillLoop() {
    if (run.sound_on == 1) prepare_tone();
    ask_drill_dictionary();
    program_events().drill_started(run.dictionary_path, is_mixed_drill());
    for (;;) {
        draw_question();
        show_question_and_read_answers();
        const bool right =
            answer_is_right(run.form_text, run.answer_text, shown_form(run.drill_mode));
        program_events().verdict(right);
        if (right)
            CorrectAnswerCue();
        else
            WrongAnswerScreen();
        const std::uint8_t key = ask_for_return_key();
        dictionary_file.close_dictionary();
        if (key == 'M' || key == 'm') return;
    }
}

} // namespace morvex
