// termios raw mode, the self-pipe and the signal handlers that restore the terminal.
#include "terminal_session.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace morvex {

namespace {

termios saved_modes{};
termios raw_modes{};
bool modes_saved = false;
int wake_pipe[2] = {-1, -1};
volatile std::sig_atomic_t redraw_requested = 0;
void (*silencer)() = nullptr;

// Written by the main line only between signals' critical uses; read by the handlers.
char leave_sequence[512];
volatile std::size_t leave_length = 0;

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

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
    (void)!::write(wake_pipe[1], &byte, 1);
}

// Async-signal-safe: CAN cancels a control sequence cut short by the signal, then the frame is
// left as the normal end leaves it.
void restore_from_handler() {
    if (silencer) silencer();
    const char cancel = 0x18;
    write_all(STDOUT_FILENO, &cancel, 1);
    write_all(STDOUT_FILENO, leave_sequence, leave_length);
    if (modes_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

void on_ending_signal(int signal_number) {
    restore_from_handler();
    ::_exit(128 + signal_number);
}

void on_crash_signal(int signal_number) {
    restore_from_handler();
    std::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void on_window_change(int) {
    redraw_requested = 1;
    wake();
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == on_crash_signal ? static_cast<int>(SA_RESETHAND) : 0;
    ::sigaction(signal_number, &action, nullptr);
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
    install(SIGTSTP, on_stop_signal);
    if (modes_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
    redraw_requested = 1;
    wake();
    errno = saved_errno;
}

// Resumed after a stop this program did not handle (SIGSTOP): the terminal may have been reset.
void on_continue(int) {
    if (modes_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
    redraw_requested = 1;
    wake();
}

} // namespace

TerminalSession::TerminalSession() {
    if (::tcgetattr(STDIN_FILENO, &saved_modes) == 0) {
        modes_saved = true;
        raw_modes = saved_modes;
        // Ctrl+S, Ctrl+Q, Ctrl+C and Ctrl+Z arrive as bytes; output goes out as sent.
        raw_modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR |
                                                    IGNCR | ICRNL | IXON | IXOFF);
        raw_modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw_modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw_modes.c_cflag = (raw_modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
        raw_modes.c_cc[VMIN] = 1;
        raw_modes.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
    }
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    for (int signal_number : ENDING_SIGNALS) install(signal_number, on_ending_signal);
    for (int signal_number : CRASH_SIGNALS) install(signal_number, on_crash_signal);
    install(SIGWINCH, on_window_change);
    install(SIGTSTP, on_stop_signal);
    install(SIGCONT, on_continue);
    std::signal(SIGPIPE, SIG_IGN);
}

TerminalSession::~TerminalSession() {
    restore();
}

void TerminalSession::set_leave_sequence(std::string_view bytes) {
    leave_length = 0;
    const std::size_t length = bytes.size() < sizeof leave_sequence ? bytes.size() : 0;
    std::memcpy(leave_sequence, bytes.data(), length);
    leave_length = length;
}

void TerminalSession::set_silencer(void (*silence)()) {
    silencer = silence;
}

int TerminalSession::wake_descriptor() const {
    return wake_pipe[0];
}

bool TerminalSession::take_redraw_request() {
    char drained[64];
    while (::read(wake_pipe[0], drained, sizeof drained) > 0) {
    }
    const bool requested = redraw_requested != 0;
    redraw_requested = 0;
    return requested;
}

void TerminalSession::suspend() {
    ::kill(0, SIGTSTP);
}

void TerminalSession::restore() {
    for (int signal_number : ENDING_SIGNALS) std::signal(signal_number, SIG_DFL);
    std::signal(SIGTSTP, SIG_DFL);
    std::signal(SIGCONT, SIG_DFL);
    std::signal(SIGWINCH, SIG_DFL);
    if (modes_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

} // namespace morvex
