// Starting the run's state afresh.
#include "app/shared/run_state.hpp"

namespace morvex {

void reset_run() {
    dictionary_file.close_dictionary();
    run = RunState{};
    entry_buffer = VerbEntry{};
}

} // namespace morvex
