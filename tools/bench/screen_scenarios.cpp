// Each scenario starts the console afresh with its key script and runs one screen to its end.
#include "screen_scenarios.hpp"

#include <algorithm>
#include <stdexcept>

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "console/sound/silent_tone.hpp"
#include "dictionary/dictionary_listing.hpp"
#include "dictionary/listing_table.hpp"
#include "drill/drill_loop.hpp"
#include "scripted_terminal.hpp"

namespace morvex::bench {

namespace {

// Leftover keys mean the screen ended earlier than the script expects, so its counts would
// describe a different course. The opposite case, too few keys, throws ScriptEnded from read_key.
ScenarioResult finish(const ScriptedTerminal& terminal) {
    if (!terminal.script_used_up()) throw std::runtime_error("the screen left keys unread");
    return {terminal.bytes_sent(), terminal.frames()};
}

} // namespace

ScenarioResult run_listing(const std::string& dictionary_name, std::size_t entry_count) {
    // One key for every full 20 entries, capped at the number of pause rows: 100 entries ask for
    // 5, if the cap allows. The count must match exactly.
    const std::size_t pauses = std::min(entry_count / 20, PAUSE_ROWS.size());
    ScriptedTerminal terminal(dictionary_name + "\r" + std::string(pauses, ' ') + "\r");
    SilentTone tone;
    attach_console(terminal, tone);
    DictionaryListing();
    return finish(terminal);
}

ScenarioResult run_drill_question(const std::string& dictionary_name) {
    // The first Enter ends the name; the other three are the empty answers.
    ScriptedTerminal terminal(dictionary_name + "\r\r\r\rM");
    SilentTone tone;
    attach_console(terminal, tone);
    run.sound_on = 0;
    run.menu_key = 'b';
    run.drill_mode = DrillMode::base_form;
    DrillLoop();
    return finish(terminal);
}

} // namespace morvex::bench
