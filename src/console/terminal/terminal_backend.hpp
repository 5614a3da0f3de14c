// The console on the real terminal: raw keys in as PC key codes, the changed cells out.
#pragma once

#include <memory>
#include <string>

#include "console/console_backend.hpp"

namespace morvex {

class TerminalBackend : public ConsoleBackend {
  public:
    // Checks the terminal on these descriptors and takes it over. Null, with the reason in
    // `refusal` and the terminal untouched, when it is not one morvex can draw on.
    static std::unique_ptr<TerminalBackend> open(int input, int output, std::string& refusal);
    // Gives the terminal back as it was found.
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const ScreenGrid& grid) override;
    PcKey read_key() override;
    bool key_waiting() const override;
    void ring_bell() override;
    // Draws the grid as the last frame and puts the cursor below it, in default colours, for
    // the shell.
    void leave(const ScreenGrid& last_frame);

  private:
    TerminalBackend() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace morvex
