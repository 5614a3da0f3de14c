// Reading a typed form into its working string, echoed in the form's colour.
#include "form_prompt.hpp"

#include "app/run_state.hpp"
#include "console/console.hpp"

namespace morvex {

void read_form_text(VerbForm form, std::string_view prompt) {
    set_colour(15);
    write_text(prompt);
    set_colour(form_colour(form));
    read_line(run.form_text[form_index(form)], 255);
    set_colour(15);
}

} // namespace morvex
