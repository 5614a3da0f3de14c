// The drill tests' fixture: the headless one, with the console left as the menu hands it to a
// drill and the questions answered as they come.
#pragma once

#include <vector>

#include "run/run_state.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {

inline const Forms GO = {"go", "jít", "went", "gone"};

// The keys that type the three forms a question in this mode asks for, each ended by Enter.
std::string answers_for(const Forms& forms, DrillMode mode);

class DrillTest : public HeadlessTest {
  protected:
    // Leaves the console as the menu hands it to a drill: white, cursor at column 1 of row 24.
    void enter_drill(std::uint8_t menu_key, DrillMode mode);
    // From the next question on, answers each question right by the drawn entry of `entries`
    // and the shown form, noting both in `drawn`; after `questions` questions presses `last_keys`
    // instead of asking for the next.
    void answer_every_question(const std::vector<Forms>& entries, std::size_t questions,
                               const std::string& last_keys = "m");

    struct Drawn {
        std::uint16_t entry_number;
        DrillMode mode;
    };
    std::vector<Drawn> drawn;
};

} // namespace morvex::testing
