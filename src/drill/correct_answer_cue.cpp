// The correct-answer cue: "DOBŘE" in green, then three rising notes without pauses.
#include "drill/correct_answer_cue.hpp"

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"

namespace morvex {

namespace {

void rising_tune() {
    tone_on(250);
    wait_ms(270);
    tone_on(300);
    wait_ms(250);
    tone_on(350);
    wait_ms(300);
    tone_off();
}

} // namespace

void CorrectAnswerCue() {
    end_line();
    set_colour(LIGHT_GREEN);
    write_text("                                   DOBŘE"_cp852);
    end_line();
    if (run.sound_on == 1) rising_tune();
    ++run.drill_score.correct_count;
}

} // namespace morvex
