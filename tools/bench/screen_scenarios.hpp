// The two screens whose cost is followed as the dictionary grows, run in-process on a scripted
// terminal exactly as the program runs them.
#pragma once

#include <cstddef>
#include <string>

namespace morvex::bench {

struct ScenarioResult {
    std::size_t bytes_sent = 0;
    int frames = 0;
};

// The listing from its name prompt to Enter under "stiskni ENTER", every pause answered.
// `dictionary_name` is typed as the learner would, without ".slv".
ScenarioResult run_listing(const std::string& dictionary_name, std::size_t entry_count);
// One drill question showing the base form: the name, three empty answers, the wrong-answer
// screen without its tone, and "M" back to the menu.
ScenarioResult run_drill_question(const std::string& dictionary_name);

} // namespace morvex::bench
