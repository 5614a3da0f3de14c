// Judging a drill answer by exact comparison with the drawn entry.
#include "drill/answer_judging.hpp"

namespace morvex {

bool answer_is_right(const std::array<std::string, 4>& forms,
                     const std::array<std::string, 4>& answers, VerbForm shown) {
    for (VerbForm form : VERB_FORMS) {
        const std::size_t index = form_index(form);
        if (form != shown && answers[index] != forms[index]) return false;
    }
    return true;
}

} // namespace morvex
