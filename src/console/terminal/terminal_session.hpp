// The terminal's modes and the signals: raw mode and the handlers set up together, and undone
// together on every way out.
#pragma once

#include <string_view>

namespace morvex {

// Raw mode on the input terminal, signal handlers and a self-pipe that wakes the key reader.
// Termination and crash signals restore the terminal from the handler itself, leaving the last
// frame with the bytes given to set_leave_sequence. One session at a time: the handlers share it.
class TerminalSession {
  public:
    TerminalSession() = default;
    ~TerminalSession() { stop(); }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Takes over the terminal on these descriptors. False, with nothing changed, while another
    // session is started.
    bool start(int input, int output);
    // Puts the terminal modes and every signal's previous action back and closes the self-pipe;
    // nothing when not started.
    void stop();

    // The bytes that leave the frame behind when a signal ends the run; kept for the handlers.
    static void set_leave_sequence(std::string_view bytes);
    // Called from the signal handlers before the process ends (it must be async-signal-safe).
    static void set_silencer(void (*silence)());

    // The descriptor that becomes readable when a signal has something for the key reader.
    int wake_descriptor() const;
    // Takes the wake-ups: true when the window size changed or the program was resumed, so the
    // screen must be drawn again.
    bool take_redraw_request();
    // True once after the program was resumed from a stop: the terminal was given back meanwhile,
    // so what the run set up on it is to be set up again.
    bool take_resume();

    // Stops the program as the shell's Ctrl+Z does, with the terminal restored meanwhile.
    void suspend();

  private:
    bool started_ = false;
};

} // namespace morvex
