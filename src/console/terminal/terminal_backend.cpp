// The console on the real terminal: terminal checks, the key loop with the escape delay and
// resizes, drawing when the program blocks, and the last frame.
#include "console/terminal/terminal_backend.hpp"

#include <cerrno>
#include <csignal>
#include <deque>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "console/console.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/terminal_check.hpp"
#include "console/terminal/terminal_renderer.hpp"
#include "console/terminal/terminal_session.hpp"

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

WindowSize window_size(int output) {
    winsize size{};
    if (::ioctl(output, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
    return {static_cast<int>(size.ws_col), static_cast<int>(size.ws_row)};
}

} // namespace

struct TerminalBackend::Impl {
    Impl(int input_descriptor, int output_descriptor, TerminalCapabilities capabilities)
        : input(input_descriptor), output(output_descriptor), renderer(capabilities),
          size(window_size(output_descriptor)) {}

    int input;
    int output;
    TerminalSession session;
    TerminalRenderer renderer;
    KeyDecoder decoder;
    std::deque<PcKey> keys;
    WindowSize size;
    const ScreenGrid* grid = nullptr;
    bool bell_pending = false;
    bool showing_message = false;
    std::string frame;

    void send(const std::string& bytes) {
        const char* data = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(output, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) hang_up();
            data += written;
            left -= static_cast<std::size_t>(written);
        }
    }

    // The terminal is gone: nothing can be drawn or restored on it any more.
    [[noreturn]] void hang_up() {
        session.stop();
        ::_exit(HANGUP_STATUS);
    }

    void draw() {
        if (grid == nullptr) return;
        frame.clear();
        if (!size.fits()) {
            if (!showing_message) {
                frame = "\x1b[0m\x1b[H\x1b[2J";
                frame += TOO_SMALL_MESSAGE;
                showing_message = true;
                renderer.invalidate();
            }
        } else {
            showing_message = false;
            renderer.render(*grid, frame);
            std::string leave_sequence;
            renderer.leave(*grid, size.rows, leave_sequence);
            TerminalSession::set_leave_sequence(leave_sequence);
        }
        if (bell_pending) frame += '\a';
        bell_pending = false;
        send(frame);
    }

    void take_signals() {
        if (!session.take_redraw_request()) return;
        size = window_size(output);
        showing_message = false;
        renderer.invalidate();
        draw();
    }

    void take_input() {
        char bytes[4096];
        const ssize_t got = ::read(input, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0) hang_up();
        std::vector<DecodedKey> decoded;
        decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got)), decoded);
        take_keys(decoded);
    }

    void take_keys(const std::vector<DecodedKey>& decoded) {
        for (const DecodedKey& key : decoded) {
            if (key.kind == DecodedKey::interrupt) end_run(INTERRUPT_STATUS);
            if (key.kind == DecodedKey::suspend) {
                session.suspend();
                continue;
            }
            // Keys typed while the window is too small would act on a screen nobody sees.
            if (size.fits()) keys.push_back(key.pc_key);
        }
    }

    void wait_for_input() {
        pollfd watched[2] = {{input, POLLIN, 0}, {session.wake_descriptor(), POLLIN, 0}};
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

    void leave(const ScreenGrid& last_frame) {
        std::string bytes;
        if (size.fits()) {
            renderer.render(last_frame, bytes);
            renderer.leave(last_frame, size.rows, bytes);
        } else {
            bytes = "\x1b[0m\r\n";
        }
        send(bytes);
    }
};

std::unique_ptr<TerminalBackend> TerminalBackend::open(int input, int output,
                                                       std::string& refusal) {
    const std::optional<TerminalCapabilities> capabilities = check_terminal(input, output, refusal);
    if (!capabilities) return nullptr;
    std::unique_ptr<TerminalBackend> backend(new TerminalBackend);
    backend->impl_ = std::make_unique<Impl>(input, output, *capabilities);
    if (!backend->impl_->session.start(input, output)) {
        refusal = "the terminal is taken over already";
        return nullptr;
    }
    return backend;
}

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

bool TerminalBackend::key_waiting() const {
    return !impl_->keys.empty();
}

void TerminalBackend::ring_bell() {
    impl_->bell_pending = true;
}

void TerminalBackend::leave(const ScreenGrid& last_frame) {
    impl_->leave(last_frame);
}

} // namespace morvex
