// The drill fixture: the menu's hand-over and the answers given by the drawn entry.
#include "support/drill_fixture.hpp"

namespace morvex::testing {

std::string answers_for(const Forms& forms, DrillMode mode) {
    std::string keys;
    for (std::size_t form = 0; form < 4; ++form)
        if (form + 1 != static_cast<std::size_t>(mode)) keys += forms[form] + "\n";
    return keys;
}

void DrillTest::enter_drill(std::uint8_t menu_key, DrillMode mode) {
    run.menu_key = menu_key;
    run.drill_mode = mode;
    set_colour(15);
    move_cursor(1, 24);
}

void DrillTest::answer_every_question(const std::vector<Forms>& entries, std::size_t questions,
                                      const std::string& last_keys) {
    keys.before_key = [this, entries, questions, last_keys] {
        // The first answer of a question is read on the grid's answer row.
        if (keys.keys_left() != 0 || console_grid().row != 15) return;
        drawn.push_back({run.entry_number, run.drill_mode});
        keys.type(answers_for(entries.at(run.entry_number - 1u), run.drill_mode));
        keys.type(drawn.size() == questions ? last_keys : "\n");
    };
}

} // namespace morvex::testing
