// Scripted keys and grid read-back for the unit tests.
#include "headless_backend.hpp"

#include <stdexcept>

#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex::testing {

HeadlessBackend& HeadlessBackend::type(std::string_view utf8) {
    std::string bytes;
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

PcKey HeadlessBackend::read_key() {
    if (keys_.empty()) throw KeysExhausted{};
    const PcKey key = keys_.front();
    keys_.pop_front();
    return key;
}

std::string screen_row(int row) {
    return row_utf8(console_grid().rows[row - 1]);
}

std::string screen_text(int column, int row, int length) {
    std::string text;
    for (int offset = 0; offset < length; ++offset)
        append_utf8(text, CP852_GLYPHS[console_grid().at(column + offset, row).byte]);
    return text;
}

std::uint8_t colour_at(int column, int row) {
    return console_grid().at(column, row).colour;
}

} // namespace morvex::testing
