// The session on a pseudo-terminal: raw mode in and the exact modes back, every signal's action
// given back, the wake pipe closed, and one session at a time.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/terminal/terminal_session.hpp"

namespace morvex {
namespace {

// Drives a TerminalSession on the slave side of a fresh pseudo-terminal and compares what the
// system reports before, during and after it. The fixture saves the actions of the signals listed
// here, gives the terminal unusual modes and keeps them in cooked_; a test then starts a session,
// looks at modes, signal actions and descriptors, and stops it. Signal actions belong to the whole
// process, so TearDown puts them back for the next test, and the test in which a signal ends a
// process runs its session in a forked child.
constexpr std::array<int, 14> HANDLED_SIGNALS = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,
                                                 SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGWINCH,
                                                 SIGTSTP, SIGCONT, SIGPIPE, SIGXFSZ};

// Written in a handler and read by the test, so it has the type the language allows for that:
// volatile std::sig_atomic_t.
volatile std::sig_atomic_t custom_calls = 0;
void custom_handler(int) {
    custom_calls = custom_calls + 1;
}

// Goes field by field because the struct can have padding, whose bytes mean nothing but would fail
// a comparison of the whole.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// The C library marks every action it installs with its own restorer flag, so an action never
// set before reads back with that flag once it is put back; the flag is not the program's.
constexpr int LIBRARY_RESTORER_FLAG = 0x04000000;

bool same_action(const struct sigaction& a, const struct sigaction& b) {
    // The flag is set on both sides before comparing, so 0 and 0x04000000 count as equal, while
    // SA_RESTART on one side only still makes a difference.
    if (a.sa_handler != b.sa_handler ||
        (a.sa_flags | LIBRARY_RESTORER_FLAG) != (b.sa_flags | LIBRARY_RESTORER_FLAG))
        return false;
    // Asks for each signal in turn, since a sigset_t has room for more bits than there are
    // signals. A number the library refuses gives -1 for both masks and so counts as equal.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (sigismember(&a.sa_mask, signal_number) != sigismember(&b.sa_mask, signal_number))
            return false;
    return true;
}

// With a null new action, sigaction only reports the current one and changes nothing.
struct sigaction action_of(int signal_number) {
    struct sigaction action {};
    ::sigaction(signal_number, nullptr, &action);
    return action;
}

// Linux shows one entry in /proc/self/fd for each open descriptor, and the test of the first
// character drops "." and "..". With 0, 1 and 2 open, the listing has a fourth entry for the
// descriptor that reads it, so the result is 3.
int open_descriptors() {
    int count = 0;
    DIR* directory = ::opendir("/proc/self/fd");
    while (const dirent* entry = ::readdir(directory))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(directory);
    return count - 1; // the directory's own
}

class TerminalSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
            ::sigaction(HANDLED_SIGNALS[i], nullptr, &saved_actions_[i]);
        // Cooked modes with a few settings no default has, so that only the saved ones match.
        termios modes{};
        // The modes are read first and then altered, so that the fields not named below keep
        // values the terminal accepts.
        ASSERT_EQ(::tcgetattr(slave_, &modes), 0);
        modes.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
        modes.c_iflag |= ICRNL | IXON;
        modes.c_oflag |= OPOST | ONLCR;
        // 7 and 3 also differ from the raw mode's 0 and 1, so raw values left behind by stop()
        // cannot pass for the saved ones.
        modes.c_cc[VTIME] = 7;
        modes.c_cc[VMIN] = 3;
        modes.c_cc[VINTR] = 0x05;
        ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &modes), 0);
        // Read back rather than copied from modes: tcsetattr reports success even if it could make
        // only some of the changes, and the tests compare with what the terminal really holds.
        ASSERT_EQ(::tcgetattr(slave_, &cooked_), 0);
    }

    void TearDown() override {
        // Runs after a failed assertion too, so custom_handler does not stay installed for later
        // tests.
        for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
            ::sigaction(HANDLED_SIGNALS[i], &saved_actions_[i], nullptr);
        ::close(master_);
        ::close(slave_);
    }

    termios modes_now() const {
        termios modes{};
        ::tcgetattr(slave_, &modes);
        return modes;
    }

    // Ours, with flags and a mask the session's own handlers do not use.
    static void install_custom(int signal_number) {
        struct sigaction action {};
        action.sa_handler = custom_handler;
        sigemptyset(&action.sa_mask);
        // The extra mask entry lets same_action notice a restore that brings back the handler but
        // loses its mask.
        sigaddset(&action.sa_mask, SIGUSR1);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal_number, &action, nullptr);
    }

    int master_ = -1;
    int slave_ = -1;
    termios cooked_{};
    std::array<struct sigaction, HANDLED_SIGNALS.size()> saved_actions_{};
};

TEST_F(TerminalSessionTest, StartSetsRawModesAndStopPutsTheSavedOnesBack) {
    TerminalSession session;
    ASSERT_TRUE(session.start(slave_, slave_));
    const termios raw = modes_now();
    // With ISIG off, the interrupt key arrives as a plain byte and raises no signal.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    // CSIZE covers the whole character size field, so equality with CS8 asks for 8 bits and for no
    // parity at once.
    EXPECT_EQ(raw.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
    // One byte and no timer: a blocking read returns as soon as a single key has come.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    session.stop();
    EXPECT_TRUE(same_modes(modes_now(), cooked_));
}

TEST_F(TerminalSessionTest, TheDestructorStopsAStartedSession) {
    {
        TerminalSession session;
        ASSERT_TRUE(session.start(slave_, slave_));
        // Without this check the test would also pass if start() had changed nothing.
        ASSERT_FALSE(same_modes(modes_now(), cooked_));
    }
    EXPECT_TRUE(same_modes(modes_now(), cooked_));
    // A second session can start only if the destructor also gave up the place of the one running
    // session, not just the modes.
    TerminalSession next;
    EXPECT_TRUE(next.start(slave_, slave_));
}

TEST_F(TerminalSessionTest, StopGivesEverySignalItsPreviousActionBack) {
    // Four signals get a handler of the test's own and SIGPIPE the default action, so both kinds
    // have to come back.
    for (int signal_number : {SIGTERM, SIGWINCH, SIGXFSZ, SIGINT}) install_custom(signal_number);
    ::signal(SIGPIPE, SIG_DFL);
    std::array<struct sigaction, HANDLED_SIGNALS.size()> before{};
    for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
        before[i] = action_of(HANDLED_SIGNALS[i]);

    TerminalSession session;
    ASSERT_TRUE(session.start(slave_, slave_));
    // Every signal in the list must have a new handler while the session runs; otherwise the
    // comparison after stop() would prove nothing for it.
    for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
        EXPECT_NE(action_of(HANDLED_SIGNALS[i]).sa_handler, before[i].sa_handler)
            << "signal " << HANDLED_SIGNALS[i] << " not taken over";
    session.stop();
    for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
        EXPECT_TRUE(same_action(action_of(HANDLED_SIGNALS[i]), before[i]))
            << "signal " << HANDLED_SIGNALS[i];

    // Both signals raised here have custom_handler again, and raise() returns only after the
    // handler has run, so the count must be exactly 2.
    custom_calls = 0;
    ::raise(SIGWINCH);
    ::raise(SIGXFSZ);
    EXPECT_EQ(custom_calls, 2);
}

TEST_F(TerminalSessionTest, AWindowChangeWakesTheReaderOnceAndStopClosesThePipe) {
    const int descriptors_before = open_descriptors();
    TerminalSession session;
    ASSERT_TRUE(session.start(slave_, slave_));
    const int wake = session.wake_descriptor();
    ASSERT_GE(wake, 0);
    // The two new descriptors are the ends of the wake pipe; the session keeps no duplicate of the
    // terminal's.
    EXPECT_EQ(open_descriptors(), descriptors_before + 2);
    // Draining reads until the pipe is empty, which only a non-blocking pipe survives.
    EXPECT_NE(::fcntl(wake, F_GETFL) & O_NONBLOCK, 0);
    // Close-on-exec keeps the pipe out of any program started while the session runs.
    EXPECT_NE(::fcntl(wake, F_GETFD) & FD_CLOEXEC, 0);

    EXPECT_FALSE(session.take_redraw_request());
    ::raise(SIGWINCH);
    // A timeout of 0 makes poll report the present state without waiting: readable after the
    // signal, and empty again once take_redraw_request() has drained the pipe.
    pollfd watched{wake, POLLIN, 0};
    EXPECT_EQ(::poll(&watched, 1, 0), 1);
    EXPECT_TRUE(session.take_redraw_request());
    EXPECT_EQ(::poll(&watched, 1, 0), 0);
    EXPECT_FALSE(session.take_redraw_request());

    session.stop();
    EXPECT_EQ(open_descriptors(), descriptors_before);
    // Cleared first, so that EBADF can only come from the fcntl below. The number was saved in
    // wake because the accessor gives -1 after stop().
    errno = 0;
    EXPECT_EQ(::fcntl(wake, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(session.wake_descriptor(), -1);
}

TEST_F(TerminalSessionTest, ASecondStartIsRefusedAndChangesNothing) {
    // A terminal of its own for the refused starts, so that any change they made would show there
    // and not be hidden by the raw modes of the first.
    int other_master = -1;
    int other_slave = -1;
    ASSERT_EQ(::openpty(&other_master, &other_slave, nullptr, nullptr, nullptr), 0);
    termios other_modes{};
    ::tcgetattr(other_slave, &other_modes);

    TerminalSession first;
    ASSERT_TRUE(first.start(slave_, slave_));
    const termios raw = modes_now();
    const struct sigaction taken_over = action_of(SIGWINCH);
    const int wake = first.wake_descriptor();
    const int descriptors = open_descriptors();
    {
        TerminalSession second;
        EXPECT_FALSE(second.start(other_slave, other_slave));
        // The running session must refuse as well, or it would lose the modes it saved for slave_.
        EXPECT_FALSE(first.start(other_slave, other_slave));
        second.stop(); // and again as it is destroyed: neither may undo the first session
    }
    termios other_now{};
    ::tcgetattr(other_slave, &other_now);
    EXPECT_TRUE(same_modes(other_now, other_modes));
    EXPECT_TRUE(same_modes(modes_now(), raw));
    EXPECT_TRUE(same_action(action_of(SIGWINCH), taken_over));
    EXPECT_EQ(first.wake_descriptor(), wake);
    EXPECT_EQ(open_descriptors(), descriptors);

    first.stop();
    EXPECT_TRUE(same_modes(modes_now(), cooked_));
    TerminalSession after;
    // The same terminal is accepted now, which shows that the refusal came from the running
    // session and not from the terminal.
    EXPECT_TRUE(after.start(other_slave, other_slave));
    after.stop();
    ::close(other_master);
    ::close(other_slave);
}

// Reads what has been written to the other side, up to `wanted` bytes; less only when nothing
// more comes.
std::string read_from(int master, std::size_t wanted) {
    std::string bytes;
    // A terminal may deliver the bytes in several pieces, so reading goes on until there are
    // enough. Each round waits at most 10 seconds, and as a read takes up to 256 bytes, the result
    // can be longer than wanted.
    while (bytes.size() < wanted) {
        pollfd watched{master, POLLIN, 0};
        if (::poll(&watched, 1, 10000) <= 0) break;
        char chunk[256];
        const ssize_t got = ::read(master, chunk, sizeof chunk);
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

TEST_F(TerminalSessionTest, AnEndingSignalLeavesTheFrameAndRestoresTheModes) {
    const std::string leave_sequence = "\x1b[0m\x1b[5H\x1b[J";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on each path written here, so it never runs the rest of the test
    // program. Status 1 means the session did not start, 2 that the process outlived the signal.
    if (child == 0) {
        TerminalSession session;
        if (!session.start(slave_, slave_)) ::_exit(1);
        TerminalSession::set_leave_sequence(leave_sequence);
        ::raise(SIGTERM);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The session's handler ends the process by an exit with 128 plus the signal, 143 for SIGTERM,
    // and not by the signal itself, which would make WIFEXITED false.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_TRUE(same_modes(modes_now(), cooked_));
    // CAN first: it cancels a sequence the signal cut short.
    const std::string expected = "\x18" + leave_sequence;
    EXPECT_EQ(read_from(master_, expected.size()), expected);
}

} // namespace
} // namespace morvex
