// openpty, fork and exec of the program, and the loop that feeds its output to the emulator.
#include "pty_session.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utmp.h>

namespace morvex::e2e {

namespace {

// Runs the program on a pseudo-terminal and carries bytes between it and the emulator, all in one
// thread. read_output takes the program's output, feeds it to the screen and sends the emulator's
// answers back, so the screen moves on only while some method here is reading. The waiting methods
// therefore alternate between reading, testing their condition and check_child. check_child
// collects the child's status once; from then on exit_status_ tells the others that the process is
// gone.
constexpr int COLUMNS = 80;
// Bounds each wait for output, so that deadlines and the child's end are noticed promptly even
// when the program is silent.
constexpr std::chrono::milliseconds POLL_STEP = 10ms;

using Clock = std::chrono::steady_clock;

// Rounds up, so that a remainder of 0.3 ms waits 1 ms instead of spinning on 0. A negative
// duration becomes 0, because poll takes a negative timeout as "wait for ever".
int milliseconds(Clock::duration duration) {
    const auto count = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return count < 0 ? 0 : static_cast<int>(count);
}

// Must directly follow the failed call, before anything else can overwrite errno.
[[noreturn]] void fail(const char* call) {
    throw std::system_error(errno, std::generic_category(), call);
}

} // namespace

// The length is counted in cells, as Screen::text expects; the byte length would read too far
// after accented letters. What follows the text on the row is not looked at.
Condition text_at(int column, int row, std::string text) {
    return [column, row, text = std::move(text)](const Screen& screen) {
        return screen.text(column, row, static_cast<int>(cell_count(text))) == text;
    };
}

PtySession::PtySession(Launch launch, int rows)
    : scratch_(launch.working_directory.empty() ? std::make_unique<ScratchDirectory>() : nullptr),
      working_directory_(scratch_ ? scratch_->path() : launch.working_directory),
      screen_(COLUMNS, rows, [this](std::string_view bytes) { replies_.append(bytes); }) {
    const PreparedLaunch prepared(launch, working_directory_);
    winsize size{};
    size.ws_col = COLUMNS;
    size.ws_row = static_cast<unsigned short>(rows);
    // The size is set before the program exists, so its first query already gets the right one.
    // The parent keeps the slave side open too, which lets modes() work after the program has
    // ended.
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Taken before the fork, while the program cannot have changed anything yet.
    if (::tcgetattr(slave_, &initial_modes_) != 0) fail("tcgetattr");
    started_ = Clock::now();
    child_ = ::fork();
    if (child_ < 0) fail("fork");
    if (child_ == 0) {
        ::close(master_);
        // Makes the slave the child's controlling terminal and its stdin, stdout and stderr. _exit
        // leaves without running the parent's exit handlers or flushing its copied buffers.
        if (::login_tty(slave_) != 0) ::_exit(127);
        prepared.exec();
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    last_output_ = Clock::now();
}

PtySession::~PtySession() {
    // A child that has already been collected must not be signalled, as its process number may
    // belong to another process by now.
    check_child();
    if (!exit_status_) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    ::close(master_);
    ::close(slave_);
}

void PtySession::send(std::string_view bytes) {
    // Bytes sent right after a lone escape could be read as the rest of an escape sequence. The
    // gap is spent reading, so the program's output keeps flowing.
    if (lone_escape_sent_) {
        const Clock::time_point gap_end = *lone_escape_sent_ + LONE_ESCAPE_GAP;
        while (Clock::now() < gap_end)
            read_output(std::chrono::milliseconds(milliseconds(gap_end - Clock::now())));
        lone_escape_sent_.reset();
    }
    write_to_program(bytes);
    // Only a trailing escape counts: "\x1b[A" ends in "A" and starts no gap.
    if (!bytes.empty() && bytes.back() == '\x1b') lone_escape_sent_ = Clock::now();
}

// The emulator encodes the key into replies_, and the swap takes it from there. Going through send
// makes the escape gap apply to keys as well.
void PtySession::send_key(Key key) {
    screen_.press(key);
    std::string bytes;
    bytes.swap(replies_);
    send(bytes);
}

::testing::AssertionResult PtySession::wait_for(const Condition& condition,
                                                std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        read_output(POLL_STEP);
        const bool shown = condition(screen_);
        // The condition alone may hold on a half-drawn screen, so the output must also have been
        // quiet for a while. Even then the wait fails if a blank cell blinks.
        if (shown && Clock::now() - last_output_ >= QUIET_PERIOD) return no_blinking_blank();
        check_child();
        // Output may still be waiting after the program has ended. If this read brings any, the
        // loop goes round and tests the condition again.
        if (!shown && exit_status_ && !read_output(QUIET_PERIOD)) {
            std::ostringstream status;
            status << *exit_status_;
            return ::testing::AssertionFailure() << "the program ended (" << status.str()
                                                 << ") without showing it" << screen_.dump();
        }
        if (Clock::now() >= deadline)
            return ::testing::AssertionFailure()
                   << "not shown within " << timeout.count() << " ms" << screen_.dump();
    }
}

::testing::AssertionResult PtySession::no_blinking_blank() const {
    std::ostringstream blinking;
    for (int row = 1; row <= screen_.rows(); ++row)
        for (int column = 1; column <= screen_.columns(); ++column)
            if (const CellView cell = screen_.cell(column, row); cell.text == " " && cell.blink)
                blinking << " (" << column << ", " << row << ")";
    if (blinking.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "blanks that blink, at column and row:" << blinking.str() << screen_.dump();
}

// Unlike wait_for, this asks for no quiet period and returns at once if the condition already
// holds, so it can catch a passing state.
bool PtySession::wait_until(const Condition& condition, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (condition(screen_)) return true;
        check_child();
        if (exit_status_ && !read_output(QUIET_PERIOD)) return condition(screen_);
        if (Clock::now() >= deadline) return false;
        read_output(POLL_STEP);
    }
}

ExitStatus PtySession::wait_exit(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (check_child(); !exit_status_; check_child()) {
        // On a timeout the default status, still_running, is returned and the child is left alone.
        if (Clock::now() >= deadline) return ExitStatus{};
        // Reading goes on during the wait, since a program blocked on a full terminal buffer would
        // never reach its exit.
        read_output(POLL_STEP);
    }
    // The kernel may still be passing the last bytes on to the master side.
    while (read_output(QUIET_PERIOD)) {
    }
    return *exit_status_;
}

void PtySession::resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (::ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
    // Nothing is read between the two size changes, so whatever the program redraws for the new
    // size meets an emulator that already has it.
    screen_.resize(columns, rows);
}

void PtySession::hang_up() {
    ::close(master_);
    // poll ignores a negative descriptor, so read_output then merely waits out its timeout and
    // wait_exit still works.
    master_ = -1;
}

termios PtySession::modes() const {
    termios now{};
    if (::tcgetattr(slave_, &now) != 0) fail("tcgetattr");
    return now;
}

// Returns true only if bytes arrived; a timeout, an interrupted poll and a closed terminal all
// give false.
bool PtySession::read_output(std::chrono::milliseconds timeout) {
    pollfd watched{master_, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(timeout.count())) <= 0) return false;
    bool received = false;
    char buffer[4096];
    // The master does not block, so this drains all that is there and stops at the first read
    // without data.
    for (;;) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        received = true;
        bytes_received_ += static_cast<std::size_t>(got);
        output_.append(buffer, static_cast<std::size_t>(got));
        last_output_ = Clock::now();
        screen_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        flush_replies();
    }
    return received;
}

void PtySession::write_to_program(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        if (written > 0) {
            // A write may take only part of the bytes; the loop goes on with the rest.
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno == EAGAIN) {
            // The program is not reading: take its output meanwhile so that it cannot block on it.
            read_output(POLL_STEP);
        } else if (errno != EINTR) {
            fail("write to the terminal");
        }
    }
}

void PtySession::flush_replies() {
    std::string replies;
    // Emptied before writing, because write_to_program may call read_output, which comes back here
    // and would send the same answers again.
    replies.swap(replies_);
    write_to_program(replies);
}

void PtySession::check_child() {
    if (exit_status_) return;
    int wait_status = 0;
    rusage usage{};
    // WNOHANG makes this return 0 while the child runs. wait4 is used because it also yields this
    // child's own resource usage.
    if (::wait4(child_, &wait_status, WNOHANG, &usage) != child_) return;
    exit_status_ = ExitStatus::from_wait(wait_status);
    // Measured when the end is noticed, so it includes the delay until this call.
    run_time_ = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started_);
    const auto microseconds = [](const timeval& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::microseconds(time.tv_usec);
    };
    cpu_time_ = microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
}

::testing::AssertionResult same_modes(const termios& expected, const termios& actual) {
    std::ostringstream differences;
    // Taking unsigned long lets flag words and single control characters share one comparison, and
    // prints the latter as numbers, not as characters.
    auto compare = [&differences](const char* name, unsigned long want, unsigned long got) {
        if (want != got)
            differences << " " << name << " 0x" << std::hex << got << " instead of 0x" << want
                        << std::dec << ";";
    };
    compare("c_iflag", expected.c_iflag, actual.c_iflag);
    compare("c_oflag", expected.c_oflag, actual.c_oflag);
    compare("c_cflag", expected.c_cflag, actual.c_cflag);
    compare("c_lflag", expected.c_lflag, actual.c_lflag);
    for (int i = 0; i < NCCS; ++i) {
        const std::string name = "c_cc[" + std::to_string(i) + "]";
        compare(name.c_str(), expected.c_cc[i], actual.c_cc[i]);
    }
    if (differences.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the terminal's modes differ:" << differences.str();
}

} // namespace morvex::e2e
