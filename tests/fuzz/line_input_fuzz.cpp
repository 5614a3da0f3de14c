// Fuzzes the line editor, the number reader and key reads with arbitrary PC keys: the cursor stays
// on the screen, lines keep their limits, and a read only ends in a value or error 106.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "support/headless_backend.hpp"

using morvex::testing::HeadlessBackend;

namespace {

void check_cursor() {
    const morvex::ScreenGrid& grid = morvex::console_grid();
    if (grid.column < 1 || grid.column > morvex::SCREEN_COLUMNS || grid.row < 1 ||
        grid.row > morvex::SCREEN_ROWS)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    HeadlessBackend keys;
    morvex::testing::RecordingTone tones;
    morvex::attach_console(keys, tones);
    morvex::reset_run();
    const std::size_t maximum = data[0];
    for (std::size_t at = 1; at < size; ++at) {
        // A zero byte makes the next byte a scan code, as the keyboard delivers them.
        if (data[at] == 0 && at + 1 < size)
            keys.press_scan(data[++at]);
        else
            keys.press(data[at]);
    }
    morvex::set_colour(data[0]);
    morvex::move_cursor(1 + data[0] % 80, 1 + data[0] % 25);
    try {
        for (int read = 0;; ++read) {
            std::string line;
            switch (read % 3) {
            case 0:
                morvex::read_line(line, maximum);
                if (line.size() > maximum || line.size() > morvex::INPUT_LINE_LIMIT) std::abort();
                break;
            case 1:
                morvex::read_number();
                break;
            default:
                morvex::read_key();
            }
            check_cursor();
        }
    } catch (const morvex::testing::KeysExhausted&) {
    } catch (const morvex::RunEnd& ended) {
        if (ended.status != 106) std::abort();
    }
    check_cursor();
    return 0;
}
