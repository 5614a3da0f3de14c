// Starting the run's state afresh.
#include "run/run_state.hpp"

namespace morvex {

void reset_run() {
    dictionary_file.close_dictionary();
    run = RunState{};
    entry_buffer = VerbEntry{};
}

} // namespace morvex
