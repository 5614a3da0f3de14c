// Scripted keys, and the screens kept at the marked ones.
#include "headless_backend.hpp"

#include <stdexcept>

#include "console/utf8.hpp"

namespace morvex::testing {

HeadlessBackend& HeadlessBackend::type(std::string_view utf8) {
    std::string bytes;
    // The whole text is converted before the first key is queued, so text that throws leaves the
    // script as it was.
    if (!utf8_to_cp852(utf8, bytes)) throw std::invalid_argument("text has no CP852 form");
    for (char byte : bytes) press(byte == '\n' ? 13 : static_cast<std::uint8_t>(byte));
    return *this;
}

HeadlessBackend& HeadlessBackend::press(std::uint8_t character) {
    keys_.push_back(PcKey{character, 0});
    return *this;
}

HeadlessBackend& HeadlessBackend::press_scan(std::uint8_t scan_code) {
    keys_.push_back(PcKey{0, scan_code});
    return *this;
}

std::size_t HeadlessBackend::mark() {
    // Counts from 0 over the whole script: with 2 keys read and 3 still queued, the next one
    // queued has index 5.
    const std::size_t index = keys_read_ + keys_left();
    marked_.insert(index);
    return index;
}

const ScreenGrid& HeadlessBackend::screen_at(std::size_t mark) const {
    const auto found = screens_.find(mark);
    if (found == screens_.end()) throw std::logic_error("the marked key was never read");
    return found->second;
}

PcKey HeadlessBackend::read_key() {
    // The hook comes first because it may queue the very key that is about to be taken, or mark
    // it.
    if (before_key) before_key();
    // The screen is kept before the check for an empty script, so a mark set after the last key
    // still gets the screen on which the run stops.
    if (marked_.count(keys_read_) != 0) screens_[keys_read_] = console_grid();
    ++keys_read_;
    if (keys_.empty()) throw KeysExhausted{};
    const PcKey key = keys_.front();
    keys_.pop_front();
    return key;
}

} // namespace morvex::testing
