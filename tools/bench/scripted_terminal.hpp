// A terminal that exists only as bytes: keys from a script, and the frames the program's own
// renderer would send, counted.
#pragma once

#include <cstddef>
#include <string>

#include "console/console_backend.hpp"
#include "console/terminal/terminal_renderer.hpp"

namespace morvex::bench {

// Thrown when the program waits for a key the script does not have; a run the program ends
// itself leaves as RunEnd, as it does on the real terminal.
struct ScriptEnded {
    int status;
};

class ScriptedTerminal : public ConsoleBackend {
  public:
    // Every byte of `keys` is one key press; "\r" is Enter.
    explicit ScriptedTerminal(std::string keys) : keys_(std::move(keys)) {}

    void present(const ScreenGrid& grid) override;
    PcKey read_key() override;
    void ring_bell() override {}

    std::size_t bytes_sent() const { return bytes_sent_; }
    int frames() const { return frames_; }
    bool script_used_up() const { return next_key_ == keys_.size(); }

  private:
    // xterm-256color: 16 colours, blink, back colour erase.
    TerminalRenderer renderer_{TerminalCapabilities{}};
    std::string keys_;
    std::size_t next_key_ = 0;
    std::string frame_;
    std::size_t bytes_sent_ = 0;
    int frames_ = 0;
};

} // namespace morvex::bench
