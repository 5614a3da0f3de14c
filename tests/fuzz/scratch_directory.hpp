// A directory of the fuzzer process's own for the files its screens make: dictionaries, their
// journals and whatever temporaries are written beside them.
#pragma once

#include <string>

namespace morvex::fuzzing {

// Made on first use, in TMPDIR when it is set, else in /dev/shm where the machine has it, else
// /tmp. It goes with everything in it when the process ends: before the process does at exit (a run
// libFuzzer ends at its time limit included), just after it where it ends otherwise (a crash, a
// timeout, a kill).
const std::string& scratch_directory();

} // namespace morvex::fuzzing
