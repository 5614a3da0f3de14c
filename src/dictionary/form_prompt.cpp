// Reading a typed form into its working string, echoed in the form's colour.
#include "dictionary/form_prompt.hpp"

#include "run/run_state.hpp"
#include "console/console.hpp"

namespace morvex {

void read_form_text(VerbForm form, std::string_view prompt) {
    write_in(WHITE, prompt);
    set_colour(form_colour(form));
    read_line(run.form_text[form_index(form)], WORKING_STRING_SIZE);
    set_colour(WHITE);
}

} // namespace morvex
