// The wrong-answer screen: a low tone, "ŠPATNĚ  !!!" blinking and the four right forms in red.
#include "drill/wrong_answer_screen.hpp"

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "dictionary/file/verb_entry.hpp"
#include "drill/drill_table.hpp"

namespace morvex {

namespace {

constexpr std::uint8_t BLINKING_LIGHT_RED = BLINK + LIGHT_RED;

// Every form is right-justified in 13 columns, so a stored form (12 bytes at most) ends one
// column before its frame character.
constexpr int RIGHT_FORM_WIDTH = 13;

void buzz() {
    tone_on(150);
    wait_ms(800);
    tone_off();
}

void write_right_forms() {
    write_text(TABLE_ROW_OPENING);
    for (VerbForm form : VERB_FORMS) {
        set_colour(form_colour(form));
        write_stored_text(run.form_text[form_index(form)], RIGHT_FORM_WIDTH);
        set_colour(LIGHT_RED);
        write_text(form == VerbForm::past_participle ? " ║"_cp852 : " ║ "_cp852);
    }
    end_line();
}

} // namespace

void WrongAnswerScreen() {
    set_colour(BLINKING_LIGHT_RED);
    end_line();
    // The learner hears the verdict before reading it.
    if (run.sound_on == 1) buzz();
    write_text("                                 ŠPATNĚ  !!!"_cp852);
    end_line();
    write_table_head(LIGHT_RED);
    write_right_forms();
    write_text(TABLE_BOTTOM_BORDER);
    end_line();
    set_colour(LIGHT_GREY);
    ++run.drill_score.wrong_count;
}

} // namespace morvex
