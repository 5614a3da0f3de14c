// The native ending of a run: RunEnd carries the status out of every screen to where the run was
// started. Kept alone in its source so that a build without exceptions can link its own ending.
#include "console/console.hpp"

namespace morvex {

void end_run(int status) {
    tone_off();
    throw RunEnd{status};
}

} // namespace morvex
