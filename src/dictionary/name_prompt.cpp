// The dictionary name prompt shared by the create, listing and drill screens, and the name rule.
#include "dictionary/name_prompt.hpp"

#include <cstdlib>
#include <string>

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"
#include "console/utf8.hpp"
#include "dictionary/learner_copy.hpp"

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

void ask_existing_dictionary_name(std::string_view question, std::uint8_t colour) {
    ask_dictionary_name(question, colour);
    if (!run.typed_name.empty()) return;
    const std::string file = default_dictionary_to_open(
        {installed_starter(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME")});
    // The learner's copy is found by a path spelt as the file system spells it; the dictionary
    // path holds it as typed names are held, in code page 852.
    std::string path;
    if (utf8_to_cp852(file, path)) run.dictionary_path = path;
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
