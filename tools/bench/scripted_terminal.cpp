// Frames drawn into a reused buffer and counted; keys handed out in script order.
#include "scripted_terminal.hpp"

namespace morvex::bench {

void ScriptedTerminal::present(const ScreenGrid& grid) {
    frame_.clear();
    renderer_.render(grid, frame_);
    bytes_sent_ += frame_.size();
    ++frames_;
}

PcKey ScriptedTerminal::read_key() {
    if (next_key_ == keys_.size()) throw ScriptEnded{-1};
    return PcKey{static_cast<std::uint8_t>(keys_[next_key_++]), 0};
}

} // namespace morvex::bench
