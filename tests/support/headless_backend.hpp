// A console backend for tests: keys come from a script and the grid is read back.
#pragma once

#include <deque>
#include <ostream>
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

    void present(const ScreenGrid&) override { ++presents; }
    PcKey read_key() override;
    void ring_bell() override { ++bells; }

    std::size_t keys_left() const { return keys_.size(); }

    int presents = 0;
    int bells = 0;

  private:
    std::deque<PcKey> keys_;
};

// A tone generator that records what was asked of it and does not wait.
class RecordingTone : public ToneGenerator {
  public:
    struct Call {
        enum Kind { on, wait, off } kind;
        unsigned value;
        bool operator==(const Call&) const = default;
    };
    void tone_on(unsigned hertz) override { calls.push_back({Call::on, hertz}); }
    void wait_ms(unsigned milliseconds) override { calls.push_back({Call::wait, milliseconds}); }
    void tone_off() override { calls.push_back({Call::off, 0}); }
    std::vector<Call> calls;
};

// One row of the console grid as UTF-8 glyphs, trailing blanks kept.
std::string screen_row(int row);
// The text of `length` cells from (column, row) as UTF-8.
std::string screen_text(int column, int row, int length);
std::uint8_t colour_at(int column, int row);

} // namespace morvex::testing
