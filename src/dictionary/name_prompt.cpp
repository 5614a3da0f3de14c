// The dictionary name prompt shared by the create, listing and drill screens, and the name rule.
#include "dictionary/name_prompt.hpp"

#include <string>

#include "app/shared/run_state.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"

namespace morvex {

void ask_dictionary_name(std::string_view question, std::uint8_t colour) {
    set_colour(colour);
    write_text(question);
    write_in(YELLOW, "název"_cp852);
    write_in(colour, ".slv): ");
    set_colour(YELLOW);
    read_line(run.typed_name, WORKING_STRING_SIZE);
    make_dictionary_path();
}

void make_dictionary_path() {
    if (run.typed_name.empty())
        run.dictionary_path = DEFAULT_DICTIONARY;
    else
        run.dictionary_path = run.typed_name + std::string(DICTIONARY_EXTENSION);
    if (run.dictionary_path.size() > WORKING_STRING_SIZE)
        run.dictionary_path.resize(WORKING_STRING_SIZE);
}

} // namespace morvex
