// The browser page as the console's terminal: the grid drawn by the page, keys from its queue.
#pragma once

#include "console/console_backend.hpp"

namespace morvex {

class WebBackend : public ConsoleBackend {
  public:
    void present(const ScreenGrid& grid) override;
    PcKey read_key() override;
    bool key_waiting() const override;
    void ring_bell() override;
};

} // namespace morvex
