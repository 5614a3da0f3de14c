// The browser's ending of a run. Without exceptions nothing can unwind the screens, and exit()
// would throw into the page from inside a resumed wait; so the program shows its last frame, lets
// the page save the dictionaries and offer a new start, and never resumes.
#include <cstdlib>
#include <emscripten/emscripten.h>

#include "console/console.hpp"
#include "web/web_backend.hpp"

EM_ASYNC_JS(void, web_finish_run, (int status), { await Module.morvexFinish(status); });

namespace morvex {

void end_run(int status) {
    tone_off();
    WebBackend().present(console_grid());
    web_finish_run(status);
    // The page's finish never resolves: a new start loads the page afresh.
    std::abort();
}

} // namespace morvex
