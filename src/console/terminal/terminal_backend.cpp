// The console on the real terminal: terminal checks, the key loop with the escape delay and
// resizes, drawing when the program blocks, and the last frame.
#include "console/terminal/terminal_backend.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <libintl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "console/console.hpp"
#include "console/cp852.hpp"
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
// Shown alone while the window cannot hold the screen; keys other than Ctrl+C are not taken then.
constexpr std::string_view TOO_SMALL_MESSAGE =
    "Okno terminálu je příliš malé. Zvětšete ho prosím alespoň na 80\u00A0×\u00A024 znaků. "
    "Program ukončíte klávesami Ctrl+C."_cp852;

struct WindowSize {
    int columns = SCREEN_COLUMNS;
    int rows = SCREEN_ROWS;
    bool holds_screen() const { return columns >= SCREEN_COLUMNS && rows >= SCREEN_ROWS; }
    // One row short, the screen is seen through a view of its rows.
    bool holds_view() const { return columns >= SCREEN_COLUMNS && rows >= VIEW_MIN_ROWS; }
    bool operator==(const WindowSize&) const = default;
};

WindowSize window_size(int output) {
    winsize size{};
    if (::ioctl(output, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
    return {static_cast<int>(size.ws_col), static_cast<int>(size.ws_row)};
}

// As the PC's blink, and the browser edition's.
constexpr std::chrono::milliseconds BLINK_HALF_PERIOD{229};
// How long the ending waits for the window to take its old size back before drawing the last
// frame at that size.
constexpr int SIZE_BACK_WAIT_MS = 500;

// The blink phases follow the clock, so a frame drawn between two of them keeps the rhythm.
bool blink_phase_on(std::chrono::steady_clock::time_point now) {
    const auto halves =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) /
        BLINK_HALF_PERIOD;
    return halves % 2 == 0;
}

int ms_to_next_blink_phase(std::chrono::steady_clock::time_point now) {
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return static_cast<int>((BLINK_HALF_PERIOD - since_epoch % BLINK_HALF_PERIOD).count());
}

// The cursor position request (DSR 6), answered with CSI row ; column R.
constexpr std::string_view CURSOR_REQUEST = "\x1b[6n";
// How long the ending waits at most for answers not in yet: a terminal that never answers costs
// no more than this, once; the start does not wait at all.
constexpr int REPORT_WAIT_MS = 100;

// Where the shell's cursor stands, then, where the terminal names an alternate screen, where the
// cursor stands after it is entered, sent to the bottom right corner and left: back in the shell's
// place where the terminal keeps that screen apart (leaving it restores the cursor), still in the
// corner where it does not. A fresh window's cursor stands at the top left, never in that corner.
struct CursorRequests {
    std::string bytes;
    int answers = 1;
};

CursorRequests cursor_requests(const TerminalCapabilities& capabilities) {
    CursorRequests requests{std::string(CURSOR_REQUEST)};
    if (capabilities.alternate_screen_on.empty()) return requests;
    requests.bytes += capabilities.alternate_screen_on + "\x1b[999;999H" +
                      capabilities.alternate_screen_off + std::string(CURSOR_REQUEST);
    requests.answers = 2;
    return requests;
}

// xterm's window-size request (CSI 8 ; rows ; columns t); terminals that do not allow it ignore it.
std::string size_request(const WindowSize& size) {
    return "\x1b[8;" + std::to_string(size.rows) + ';' + std::to_string(size.columns) + 't';
}

} // namespace

struct TerminalBackend::Impl {
    Impl(int input_descriptor, int output_descriptor, const TerminalCapabilities& capabilities)
        : input(input_descriptor), output(output_descriptor), renderer(capabilities),
          light_cursor_on_answer(capabilities.cursor_colour_query.empty()
                                     ? std::string()
                                     : capabilities.cursor_colour_on),
          size(window_size(output_descriptor)), size_at_start(size),
          requests(cursor_requests(capabilities)) {
        renderer.set_window(size.columns, size.rows);
        if (capabilities.charset) decoder.use_single_byte(capabilities.charset->input);
    }

    int input;
    int output;
    TerminalSession session;
    TerminalRenderer renderer;
    std::string light_cursor_on_answer;
    KeyDecoder decoder;
    std::deque<PcKey> keys;
    WindowSize size;
    WindowSize size_at_start; // where the cursor requests were answered
    // The size the window had before the run asked it to grow, and the size asked for.
    std::optional<WindowSize> size_before_request;
    WindowSize requested_size;
    const ScreenGrid* grid = nullptr;
    bool bell_pending = false;
    bool showing_message = false;
    bool blink_phase_shown = true;
    std::string frame;
    std::string leave_sequence;
    CursorRequests requests;
    std::optional<CursorReport> shell_cursor;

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

    // The terminal is gone: nothing can be drawn on it any more, and giving it back can only be
    // tried, once.
    [[noreturn]] void hang_up() {
        if (!leave_sequence.empty())
            (void)!::write(output, leave_sequence.data(), leave_sequence.size());
        session.stop();
        ::_exit(HANGUP_STATUS);
    }

    // Most emulators open one row short of the screen: where the window is smaller as the run
    // starts or resumes, it asks once to grow, and the ending asks for the old size back.
    void ask_to_fit() {
        if (size.holds_screen()) return;
        size_before_request = size;
        requested_size = {std::max(size.columns, SCREEN_COLUMNS), std::max(size.rows, SCREEN_ROWS)};
        send(size_request(requested_size));
        // Before the first frame there is nothing else to give back.
        if (grid == nullptr) {
            leave_sequence = size_request(size);
            TerminalSession::set_leave_sequence(leave_sequence);
        }
    }

    // What ends the run from the frame now shown; the signal handlers keep a copy.
    void update_leave_sequence(const ScreenGrid& last_frame) {
        leave_sequence.clear();
        renderer.leave(last_frame, leave_sequence);
        // Only while the window still has the size it was asked for: a size the learner chose
        // meanwhile stays.
        if (size_before_request && size == requested_size)
            leave_sequence += size_request(*size_before_request);
        TerminalSession::set_leave_sequence(leave_sequence);
    }

    void draw() {
        if (grid == nullptr) return;
        frame.clear();
        if (!size.holds_view()) {
            if (!showing_message) {
                renderer.show_message(TOO_SMALL_MESSAGE, frame);
                showing_message = true;
            }
        } else {
            showing_message = false;
            blink_phase_shown = blink_phase_on(std::chrono::steady_clock::now());
            renderer.set_blink_phase(blink_phase_shown);
            renderer.render(*grid, frame);
        }
        update_leave_sequence(*grid);
        if (bell_pending) frame += '\a';
        bell_pending = false;
        send(frame);
    }

    void take_signals() {
        const bool redraw = session.take_redraw_request();
        const bool resumed = session.take_resume();
        if (!redraw && !resumed) return;
        size = window_size(output);
        renderer.set_window(size.columns, size.rows);
        if (resumed) {
            // The shell's prompt and the command that resumed the run were ended by Enter.
            renderer.set_shell_row_in_use(false);
            renderer.given_back();
            ask_to_fit();
        }
        showing_message = false;
        renderer.invalidate();
        draw();
    }

    void take_input() {
        std::vector<DecodedKey> decoded;
        read_input(decoded);
        take_keys(decoded);
    }

    // The terminal's bytes decoded, its answers taken; the keys are left to the caller.
    void read_input(std::vector<DecodedKey>& decoded) {
        char bytes[4096];
        const ssize_t got = ::read(input, bytes, sizeof bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0) hang_up();
        decoder.feed(std::string_view(bytes, static_cast<std::size_t>(got)), decoded);
        if (const std::optional<std::string> colour = decoder.take_cursor_colour())
            take_cursor_colour(*colour);
        if (decoder.take_palette_of_256()) take_palette_of_256();
        while (const std::optional<CursorReport> report = decoder.take_cursor_report())
            take_cursor_report(*report);
    }

    void ask_cursor_places() {
        decoder.await_cursor_reports(requests.answers);
        send(requests.bytes);
    }

    // The first answer is the shell's cursor; a second one in the corner, away from it, tells
    // that the alternate screen is not kept apart.
    void take_cursor_report(const CursorReport& report) {
        const CursorReport corner{size_at_start.rows, size_at_start.columns};
        if (!shell_cursor) {
            shell_cursor = report;
            renderer.set_shell_row_in_use(report.column > 1);
        } else if (report == corner && *shell_cursor != corner) {
            renderer.alternate_screen_ignored();
        }
        if (grid != nullptr) update_leave_sequence(*grid);
    }

    // Keys typed meanwhile are dropped: the run is ending.
    void await_cursor_reports() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(REPORT_WAIT_MS);
        while (decoder.cursor_reports_awaited() > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            pollfd watched{input, POLLIN, 0};
            const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return;
            std::vector<DecodedKey> dropped;
            read_input(dropped);
        }
    }

    // The answer comes after the first frame may have been drawn in the entry's 88 colours.
    void take_palette_of_256() {
        renderer.use_palette_of_256();
        draw();
    }

    void take_cursor_colour(const std::string& colour) {
        if (light_cursor_on_answer.empty()) return;
        renderer.set_cursor_colours(light_cursor_on_answer, "\x1b]12;" + colour + "\x07");
        if (grid != nullptr) update_leave_sequence(*grid);
    }

    void take_keys(const std::vector<DecodedKey>& decoded) {
        for (const DecodedKey& key : decoded) {
            if (key.kind == DecodedKey::interrupt) end_run(INTERRUPT_STATUS);
            if (key.kind == DecodedKey::suspend) {
                session.suspend();
                continue;
            }
            // Keys typed while the window is too small would act on a screen nobody sees.
            if (size.holds_view()) keys.push_back(key.pc_key);
        }
    }

    bool blink_drawn_now() const {
        return grid != nullptr && renderer.draws_blink() && size.holds_view() &&
               has_blinking_text(*grid);
    }

    void wait_for_input() {
        pollfd watched[2] = {{input, POLLIN, 0}, {session.wake_descriptor(), POLLIN, 0}};
        const bool blinking = blink_drawn_now();
        int timeout = decoder.pending() ? ESCAPE_DELAY_MS : -1;
        if (blinking) {
            const int to_phase = ms_to_next_blink_phase(std::chrono::steady_clock::now());
            timeout = timeout < 0 ? to_phase : std::min(timeout, to_phase);
        }
        const int ready = ::poll(watched, 2, timeout);
        if (ready < 0) return; // a signal: its wake-up byte is read next time round
        if (ready == 0) {
            std::vector<DecodedKey> decoded;
            decoder.timeout(decoded);
            take_keys(decoded);
            if (blinking && blink_phase_on(std::chrono::steady_clock::now()) != blink_phase_shown)
                draw();
            return;
        }
        // Keys first: those typed while a too-small window showed its message were typed for
        // no screen, even when the resize that ends the message is already waiting.
        if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) take_input();
        if (watched[1].revents != 0) take_signals();
    }

    // The window given its old size back before the last frame is drawn at that size, so that
    // the resize finds the frame on the alternate screen, out of the history.
    void give_size_back() {
        if (!size_before_request || !(size == requested_size)) return;
        send(size_request(*size_before_request));
        size_before_request.reset();
        pollfd watched{session.wake_descriptor(), POLLIN, 0};
        if (::poll(&watched, 1, SIZE_BACK_WAIT_MS) <= 0) return;
        session.take_redraw_request();
        size = window_size(output);
        renderer.set_window(size.columns, size.rows);
    }

    void leave(const ScreenGrid& last_frame) {
        grid = &last_frame;
        await_cursor_reports();
        std::string bytes;
        renderer.set_blink_phase(true);
        if (size.holds_view()) renderer.render(last_frame, bytes);
        send(bytes);
        give_size_back();
        update_leave_sequence(last_frame);
        send(leave_sequence);
    }
};

std::unique_ptr<TerminalBackend> TerminalBackend::open(int input, int output,
                                                       std::string& refusal) {
    const std::optional<TerminalCapabilities> capabilities = check_terminal(input, output, refusal);
    if (!capabilities) return nullptr;
    std::unique_ptr<TerminalBackend> backend(new TerminalBackend);
    backend->impl_ = std::make_unique<Impl>(input, output, *capabilities);
    if (!backend->impl_->session.start(input, output)) {
        refusal = ::gettext("the terminal is taken over already");
        return nullptr;
    }
    // Before the first frame sets the light cursor, so that the answer is the terminal's own.
    if (!capabilities->cursor_colour_query.empty())
        backend->impl_->send(capabilities->cursor_colour_query);
    if (!capabilities->palette_query.empty()) backend->impl_->send(capabilities->palette_query);
    backend->impl_->ask_cursor_places();
    backend->impl_->ask_to_fit();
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
