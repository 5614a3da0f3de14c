// A console backend for tests: keys come from a script, and the screen the program shows while it
// waits for a key can be kept or acted on.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "console/console.hpp"

namespace morvex {
// Cells print as their byte and colour, not as raw memory, when an expectation fails.
inline void PrintTo(const Cell& cell, std::ostream* out) {
    *out << "{" << int(cell.byte) << "," << int(cell.colour) << "}";
}
} // namespace morvex

namespace morvex::testing {

// Thrown when the program waits for a key the script does not have.
struct KeysExhausted {};

class HeadlessBackend : public ConsoleBackend {
  public:
    // Queues the UTF-8 text as typed keys; "\n" is Enter.
    HeadlessBackend& type(std::string_view utf8);
    HeadlessBackend& press(std::uint8_t character);
    // A cursor or function key: 0 and then the scan code.
    HeadlessBackend& press_scan(std::uint8_t scan_code);

    // Marks the next key queued from now on; its screen is the one the program shows while
    // waiting for it.
    std::size_t mark();
    const ScreenGrid& screen_at(std::size_t mark) const;

    void present(const ScreenGrid&) override {
        ++presents;
        if (on_present) on_present();
    }
    PcKey read_key() override;
    void ring_bell() override { ++bells; }

    std::size_t keys_left() const { return keys_.size(); }

    // Runs whenever the program waits for a key, before the key is taken: a test can look at the
    // program there, or queue the keys for a question it could not know beforehand.
    std::function<void()> before_key;
    // Runs at every frame presented, with the grid as the frame shows it.
    std::function<void()> on_present;
    int presents = 0;
    int bells = 0;

  private:
    std::deque<PcKey> keys_;
    std::size_t keys_read_ = 0;
    std::set<std::size_t> marked_;
    std::map<std::size_t, ScreenGrid> screens_;
};

// A tone generator that records what was asked of it, and the screen at every tone, and does not
// wait.
class RecordingTone : public ToneGenerator {
  public:
    struct Call {
        enum Kind { on, wait, off } kind;
        unsigned value;
        bool operator==(const Call&) const = default;
    };
    void tone_on(unsigned hertz) override {
        screens_at_tone_on.push_back(console_grid());
        calls.push_back({Call::on, hertz});
    }
    void wait_ms(unsigned milliseconds) override { calls.push_back({Call::wait, milliseconds}); }
    void tone_off() override { calls.push_back({Call::off, 0}); }
    std::vector<Call> calls;
    std::vector<ScreenGrid> screens_at_tone_on;
};

} // namespace morvex::testing
