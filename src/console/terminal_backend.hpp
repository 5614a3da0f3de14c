// The console on the real terminal: raw keys in as PC key codes, the changed cells out.
#pragma once

#include <memory>

#include "console_backend.hpp"

namespace morvex {

class TerminalBackend : public ConsoleBackend {
  public:
    // Takes over the terminal; without a usable one it says so on stderr and ends the process.
    TerminalBackend();
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const ScreenGrid& grid) override;
    PcKey read_key() override;
    bool key_waiting() const override;
    void ring_bell() override;
    [[noreturn]] void end_run(const ScreenGrid& grid, int status) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace morvex
