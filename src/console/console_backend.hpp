// What the console needs of a real or a scripted terminal: show the grid and deliver PC keys.
#pragma once

#include <cstdint>

#include "console/screen_grid.hpp"

namespace morvex {

// A key as the PC keyboard gave it: a character, or character 0 and the key's scan code.
struct PcKey {
    std::uint8_t character = 0;
    std::uint8_t scan_code = 0;
};

class ConsoleBackend {
  public:
    virtual ~ConsoleBackend() = default;
    // Brings the terminal up to date with the grid; called only when the program is about to block.
    virtual void present(const ScreenGrid& grid) = 0;
    // Waits for the next key.
    virtual PcKey read_key() = 0;
    // True when the next key is already there, so that reading it does not wait.
    virtual bool key_waiting() const { return false; }
    virtual void ring_bell() = 0;
};

} // namespace morvex
