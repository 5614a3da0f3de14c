// The console on the real terminal: terminal checks, the key loop with the escape delay and
// resizes, drawing when the program blocks, and the end of the run.
#include "terminal_backend.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "key_decoder.hpp"
#include "terminal_check.hpp"
#include "terminal_renderer.hpp"
#include "terminal_session.hpp"

namespace morvex {

namespace {

// Longer than terminals take to send a whole escape sequence, short enough not to lag a lone Esc.
constexpr int ESCAPE_DELAY_MS = 50;
constexpr int HANGUP_STATUS = 128 + SIGHUP;
constexpr int INTERRUPT_STATUS = 128 + SIGINT;
constexpr const char* TOO_SMALL_MESSAGE =
    "Okno terminálu je příliš malé. Zvětšete ho prosím alespoň na 80 × 25 znaků.";

struct WindowSize {
    int columns = SCREEN_COLUMNS;
    int rows = SCREEN_ROWS;
    bool fits() const { return columns >= SCREEN_COLUMNS && rows >= SCREEN_ROWS; }
};

WindowSize window_size() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
        return {};
    return {static_cast<int>(size.ws_col), static_cast<int>(size.ws_row)};
}

} // namespace

struct TerminalBackend::Impl {
    TerminalCapabilities capabilities = check_terminal();
    TerminalSession session;
    TerminalRenderer renderer{capabilities};
    KeyDecoder decoder;
    std::deque<PcKey> keys;
    WindowSize size = window_size();
    const ScreenGrid* grid = nullptr;
    bool bell_pending = false;
    bool showing_message = false;
    std::string output;

    void send(const std::string& bytes) {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(STDOUT_FILENO, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) hang_up();
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }

    // The terminal is gone: nothing can be drawn or restored on it any more.
    [[noreturn]] void hang_up() {
        session.restore();
        ::_exit(HANGUP_STATUS);
    }

    void draw() {
        if (grid == nullptr) return;
        output.clear();
        if (!size.fits()) {
            if (!showing_message) {
                output = "\x1b[0m\x1b[H\x1b[2J";
                output += TOO_SMALL_MESSAGE;
                showing_message = true;
                renderer.invalidate();
            }
        } else {
            showing_message = false;
            renderer.render(*grid, output);
            std::string leave;
            TerminalRenderer(renderer).leave(*grid, size.rows, leave);
            TerminalSession::set_leave_sequence(leave);
        }
        if (bell_pending) output += '\a';
        bell_pending = false;
        send(output);
    }

    void take_signals() {
        if (!session.take_redraw_request()) return;
        size = window_size();
        showing_message = false;
        renderer.invalidate();
        draw();
    }

    void take_input() {
        char bytes[4096];
        const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0) hang_up();
        std::vector<DecodedKey> decoded;
        decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got)), decoded);
        take_keys(decoded);
    }

    void take_keys(const std::vector<DecodedKey>& decoded) {
        for (const DecodedKey& key : decoded) {
            if (key.kind == DecodedKey::interrupt) end(INTERRUPT_STATUS);
            if (key.kind == DecodedKey::suspend) {
                session.suspend();
                continue;
            }
            // Keys typed while the window is too small would act on a screen nobody sees.
            if (size.fits()) keys.push_back(key.pc_key);
        }
    }

    void wait_for_input() {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {session.wake_descriptor(), POLLIN, 0}};
        const int timeout = decoder.pending() ? ESCAPE_DELAY_MS : -1;
        const int ready = ::poll(watched, 2, timeout);
        if (ready < 0) return; // a signal: its wake-up byte is read next time round
        if (ready == 0) {
            std::vector<DecodedKey> decoded;
            decoder.timeout(decoded);
            take_keys(decoded);
            return;
        }
        // Keys first: those typed while a too-small window showed its message were typed for
        // no screen, even when the resize that ends the message is already waiting.
        if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) take_input();
        if (watched[1].revents != 0) take_signals();
    }

    [[noreturn]] void end(int status) {
        output.clear();
        if (grid != nullptr && size.fits()) {
            renderer.render(*grid, output);
            renderer.leave(*grid, size.rows, output);
        } else {
            output = "\x1b[0m\r\n";
        }
        send(output);
        session.restore();
        std::exit(status);
    }
};

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {}

TerminalBackend::~TerminalBackend() = default;

void TerminalBackend::present(const ScreenGrid& grid) {
    impl_->grid = &grid;
    impl_->draw();
}

PcKey TerminalBackend::read_key() {
    while (impl_->keys.empty()) impl_->wait_for_input();
    const PcKey key = impl_->keys.front();
    impl_->keys.pop_front();
    return key;
}

void TerminalBackend::ring_bell() {
    impl_->bell_pending = true;
}

void TerminalBackend::end_run(const ScreenGrid& grid, int status) {
    impl_->grid = &grid;
    impl_->end(status);
}

} // namespace morvex
