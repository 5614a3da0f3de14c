// termios raw mode, the self-pipe and the signal handlers that restore the terminal.
#include "console/terminal/terminal_session.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace morvex {

namespace {

void on_ending_signal(int signal_number);
void on_crash_signal(int signal_number);
void on_window_change(int signal_number);
void on_stop_signal(int signal_number);
void on_continue(int signal_number);

struct HandledSignal {
    int signal_number;
    void (*handler)(int);
    int flags;
};

// Every signal the session takes over; stop() gives each back the action it had before.
constexpr std::size_t HANDLED_COUNT = 14;
const std::array<HandledSignal, HANDLED_COUNT> HANDLED_SIGNALS = {{
    {SIGINT, on_ending_signal, 0},
    {SIGTERM, on_ending_signal, 0},
    {SIGHUP, on_ending_signal, 0},
    {SIGQUIT, on_ending_signal, 0},
    {SIGSEGV, on_crash_signal, static_cast<int>(SA_RESETHAND)},
    {SIGBUS, on_crash_signal, static_cast<int>(SA_RESETHAND)},
    {SIGFPE, on_crash_signal, static_cast<int>(SA_RESETHAND)},
    {SIGILL, on_crash_signal, static_cast<int>(SA_RESETHAND)},
    {SIGABRT, on_crash_signal, static_cast<int>(SA_RESETHAND)},
    {SIGWINCH, on_window_change, 0},
    {SIGTSTP, on_stop_signal, 0},
    {SIGCONT, on_continue, 0},
    {SIGPIPE, SIG_IGN, 0},
    // A write beyond the file-size limit then fails and is reported instead of killing the run.
    {SIGXFSZ, SIG_IGN, 0},
}};

// What the handlers share with the session, with the leave sequence below: plain values set
// before the handlers are installed and cleared after they are gone, or (the leave sequence, the
// flag) written so that a handler never reads half of them.
struct SessionShared {
    int input = -1;
    int output = -1;
    termios saved_modes{};
    termios raw_modes{};
    bool modes_saved = false;
    int wake_pipe[2] = {-1, -1};
    volatile std::sig_atomic_t redraw_requested = 0;
    volatile std::sig_atomic_t resumed = 0;
    void (*silencer)() = nullptr;
    std::array<struct sigaction, HANDLED_COUNT> previous_actions{};
};

// The bytes that leave the whole last frame: every cell of it in the costliest colours fits. Kept
// apart from the descriptors, whose -1 would put all 48 kB into the program file's data instead
// of memory the loader fills with zeros.
struct LeaveSequence {
    char bytes[49152];
    volatile std::size_t length;
};

SessionShared shared;
LeaveSequence leave;
bool session_started = false;

void write_all(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void wake() {
    const char byte = 1;
    (void)!::write(shared.wake_pipe[1], &byte, 1);
}

void set_modes(const termios& modes) {
    if (shared.modes_saved) ::tcsetattr(shared.input, TCSANOW, &modes);
}

// Async-signal-safe: CAN cancels a control sequence cut short by the signal, then the frame is
// left as the normal end leaves it.
void restore_from_handler() {
    if (shared.silencer) shared.silencer();
    const char cancel = 0x18;
    write_all(shared.output, &cancel, 1);
    write_all(shared.output, leave.bytes, leave.length);
    set_modes(shared.saved_modes);
}

void on_ending_signal(int signal_number) {
    restore_from_handler();
    ::_exit(128 + signal_number);
}

// SA_RESETHAND has put the default action back, so raising the signal again ends the process the
// way the crash would have, core dump included.
void on_crash_signal(int signal_number) {
    restore_from_handler();
    ::raise(signal_number);
}

void on_window_change(int) {
    shared.redraw_requested = 1;
    wake();
}

void install(const HandledSignal& handled, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handled.handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handled.flags;
    ::sigaction(handled.signal_number, &action, previous);
}

void on_stop_signal(int) {
    const int saved_errno = errno;
    restore_from_handler(); // the shell's prompt comes below the frame, as at the end
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop_set;
    sigemptyset(&stop_set);
    sigaddset(&stop_set, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop_set, nullptr);
    ::raise(SIGTSTP);
    // Resumed.
    install({SIGTSTP, on_stop_signal, 0}, nullptr);
    set_modes(shared.raw_modes);
    shared.resumed = 1;
    shared.redraw_requested = 1;
    wake();
    errno = saved_errno;
}

// Resumed after a stop this program did not handle (SIGSTOP): the terminal may have been reset.
void on_continue(int) {
    set_modes(shared.raw_modes);
    shared.resumed = 1;
    shared.redraw_requested = 1;
    wake();
}

termios raw_from(const termios& modes) {
    termios raw = modes;
    // Ctrl+S, Ctrl+Q, Ctrl+C and Ctrl+Z arrive as bytes; output goes out as sent.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

} // namespace

bool TerminalSession::start(int input, int output) {
    if (session_started) return false;
    session_started = started_ = true;
    shared.input = input;
    shared.output = output;
    leave.length = 0;
    shared.redraw_requested = 0;
    shared.resumed = 0;
    shared.modes_saved = ::tcgetattr(input, &shared.saved_modes) == 0;
    if (shared.modes_saved) {
        shared.raw_modes = raw_from(shared.saved_modes);
        set_modes(shared.raw_modes);
    }
    if (::pipe2(shared.wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        shared.wake_pipe[0] = shared.wake_pipe[1] = -1;
    for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
        install(HANDLED_SIGNALS[i], &shared.previous_actions[i]);
    return true;
}

void TerminalSession::stop() {
    if (!started_) return;
    for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
        ::sigaction(HANDLED_SIGNALS[i].signal_number, &shared.previous_actions[i], nullptr);
    set_modes(shared.saved_modes);
    for (int& end : shared.wake_pipe) {
        if (end >= 0) ::close(end);
        end = -1;
    }
    shared.modes_saved = false;
    leave.length = 0;
    started_ = session_started = false;
}

void TerminalSession::set_leave_sequence(std::string_view bytes) {
    leave.length = 0;
    const std::size_t length = bytes.size() < sizeof leave.bytes ? bytes.size() : 0;
    std::memcpy(leave.bytes, bytes.data(), length);
    leave.length = length;
}

void TerminalSession::set_silencer(void (*silence)()) {
    shared.silencer = silence;
}

int TerminalSession::wake_descriptor() const {
    return shared.wake_pipe[0];
}

bool TerminalSession::take_redraw_request() {
    char drained[64];
    while (::read(shared.wake_pipe[0], drained, sizeof drained) > 0) {
    }
    const bool requested = shared.redraw_requested != 0;
    shared.redraw_requested = 0;
    return requested;
}

bool TerminalSession::take_resume() {
    const bool resumed = shared.resumed != 0;
    shared.resumed = 0;
    return resumed;
}

void TerminalSession::suspend() {
    ::kill(0, SIGTSTP);
}

} // namespace morvex
