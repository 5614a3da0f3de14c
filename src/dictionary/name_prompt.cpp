// The dictionary name prompt shared by the create, listing and drill screens.
#include "name_prompt.hpp"

#include "app/run_state.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"
#include "dictionary/dictionary_file.hpp"

namespace morvex {

void ask_dictionary_name(std::string_view question, std::uint8_t colour) {
    constexpr std::uint8_t YELLOW = 14;
    set_colour(colour);
    write_text(question);
    set_colour(YELLOW);
    write_text("název"_cp852);
    set_colour(colour);
    write_text(".slv): ");
    set_colour(YELLOW);
    read_line(run.typed_name, 255);
    make_dictionary_path();
}

} // namespace morvex
