// Judging a drill answer by exact comparison with the drawn entry.
#include "answer_judging.hpp"

namespace morvex {

bool answer_is_right() {
    const VerbForm shown = shown_form();
    for (VerbForm form : VERB_FORMS) {
        const std::size_t index = form_index(form);
        if (form != shown && run.answer_text[index] != run.form_text[index]) return false;
    }
    return true;
}

} // namespace morvex
