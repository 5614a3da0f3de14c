// The harness itself, checked with small shell scripts: cells, bytes, keys, queries, modes,
// resizes, exit statuses, and the run without a terminal.
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

#include "piped_run.hpp"
#include "pty_session.hpp"

namespace morvex::e2e {
namespace {

// Drives PtySession and run_without_terminal with short commands whose output is known in advance.
// A script that must stay alive for the checks waits in a read or a loop, and the test then sends
// the awaited input, hangs up or lets the session's destructor kill it. Where keys depend on
// terminal modes, the test first waits for a text the script prints after setting them. shell
// leaves all but the command empty, so each run gets a scratch directory of its own.
Launch shell(std::string script) {
    return Launch{{"/bin/sh", "-c", std::move(script)}, {}, {}};
}

TEST(PtySessionTest, ColoursBlinkBoldAndUtf8AreReadBackCellByCell) {
    PtySession session(
        shell(R"(printf '\033[5;91mA\033[0;1;34mB\033[38;5;11mC\033[0mé╔\n'; read x)"));
    ASSERT_TRUE(session.wait_for(text_at(1, 1, "ABCé╔")));

    const CellView light_red = session.cell(1, 1);
    // SGR 91 is bright red, ANSI 9, which is PC colour 12.
    EXPECT_EQ(light_red.fg, ansi_of_pc(12));
    EXPECT_TRUE(light_red.blink);
    EXPECT_FALSE(light_red.bold);
    const CellView blue = session.cell(2, 1);
    // The 0 in "0;1;34" ends A's blinking before bold and blue are set; ANSI 4 is PC colour 1.
    // Bold must not turn it into the bright blue.
    EXPECT_EQ(blue.fg, ansi_of_pc(1));
    EXPECT_TRUE(blue.bold);
    EXPECT_FALSE(blue.blink);
    // Palette entry 11, bright yellow, is PC colour 14.
    EXPECT_EQ(session.cell(3, 1).fg, ansi_of_pc(14));
    EXPECT_EQ(session.cell(4, 1).fg, DEFAULT_COLOUR);
    EXPECT_EQ(session.cell(5, 1).text, "╔");
    EXPECT_EQ(session.cell(6, 1).text, " ");
    EXPECT_EQ(session.row_text(2), std::string(80, ' '));
    // The terminal's output mode turns the newline into CR and LF, hence column 1 of row 2.
    EXPECT_EQ(session.cursor(), (CursorView{1, 2, true}));

    session.send("\r");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
}

TEST(PtySessionTest, CountsEveryByteTheProgramWritesAndTheTerminalEchoes) {
    PtySession session(shell("printf abcde; read x"));
    ASSERT_TRUE(session.wait_for(text_at(1, 1, "abcde")));
    EXPECT_EQ(session.bytes_received(), 5u);

    session.send("x\r"); // the line discipline echoes "x", CR and LF
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    // The 5 bytes of printf and the 3 echoed; wait_exit has drained the master, so the count is
    // final.
    EXPECT_EQ(session.bytes_received(), 8u);
}

TEST(PtySessionTest, AnswersACursorPositionQueryAndSeesModesRestored) {
    // The reply to the query is ESC [ 5 ; 7 R, six bytes, hence count=6. It has no newline, so
    // without raw mode the read would never get it. The last dd holds the script in raw mode until
    // the test has compared the modes.
    PtySession session(shell(R"(saved=$(stty -g); stty raw -echo
printf '\033[5;7H\033[6n'; answer=$(dd bs=1 count=6 2>/dev/null)
printf '\033[1;1H'; printf '%s' "$answer" | tr '\033' E; dd bs=1 count=1 >/dev/null 2>&1
stty "$saved")"));
    ASSERT_TRUE(session.wait_for(text_at(1, 1, "E[5;7R")));
    EXPECT_FALSE(same_modes(session.initial_modes(), session.modes()));

    session.send("q");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
}

TEST(PtySessionTest, WaitUntilTakesTheScreenAtOnceWhileTheOutputGoesOn) {
    // The dots never stop long enough for the screen to count as drawn by wait_for.
    PtySession session(shell("printf ready; while :; do printf .; sleep 0.01; done"));
    EXPECT_TRUE(session.wait_until(text_at(1, 1, "ready")));
    // A dot about every 10 ms never leaves the 50 ms of quiet, so this runs into its 300 ms limit
    // although the text is there.
    EXPECT_FALSE(session.wait_for(text_at(1, 1, "ready"), 300ms));
}

TEST(PtySessionTest, WaitUntilFailsWhenTheProgramEndsWithoutTheScreen) {
    PtySession session(shell("printf other"));
    EXPECT_FALSE(session.wait_until(text_at(1, 1, "ready")));
    // The program is gone, but its last output stays on the screen and can still be matched.
    EXPECT_TRUE(session.wait_until(text_at(1, 1, "other")));
}

TEST(PtySessionTest, ModesLeftChangedAreReportedAfterTheExit) {
    PtySession session(shell("stty raw -echo"));
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    const ::testing::AssertionResult same = same_modes(session.initial_modes(), session.modes());
    EXPECT_FALSE(same);
    // Raw mode and -echo clear local flags such as ICANON and ECHO, so that field must be named.
    EXPECT_NE(std::string(same.message()).find("c_lflag"), std::string::npos) << same.message();
}

TEST(PtySessionTest, KeysFollowTheCursorKeyModeTheProgramSets) {
    // Each key's bytes come back with ESC shown as "E"; the second read is in application mode.
    PtySession session(shell(R"(stty raw -echo; printf '>'
k=$(dd bs=1 count=3 2>/dev/null); printf '\033[?1h'; printf '%s|' "$k" | tr '\033' E
k=$(dd bs=1 count=3 2>/dev/null); printf '%s|' "$k" | tr '\033' E
k=$(dd bs=1 count=3 2>/dev/null); printf '%s|' "$k" | tr '\033' E
k=$(dd bs=1 count=2 2>/dev/null); printf '%s|' "$k" | tr '\033' E
k=$(dd bs=1 count=2 2>/dev/null); printf '%s|' "$k" | od -An -tx1 | tr -d ' \n'
stty sane)"));
    ASSERT_TRUE(session.wait_for(text_at(1, 1, ">")));
    session.send_key(Key::up);
    // The script prints the mode switch before this text, so once the text is seen the emulator is
    // in application mode and the next key is sent as ESC O A.
    ASSERT_TRUE(session.wait_for(text_at(1, 1, ">E[A|")));
    session.send_key(Key::up);
    ASSERT_TRUE(session.wait_for(text_at(1, 1, ">E[A|EOA|")));
    session.send_key(Key::f1);
    session.send_key(Key::escape);
    // Both bytes go to one dd, which shows them as "Ex"; send holds the x back until the gap after
    // Esc is over.
    session.send("x");
    session.send_key(Key::enter);
    session.send_key(Key::backspace);
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    // Enter arrives as 0d, since raw mode does not turn CR into a newline, Backspace as 7f, and
    // the 7c is the script's own "|". The text takes 22 columns and 6 blanks follow, 28 in all.
    EXPECT_EQ(session.row_text(1).substr(0, 28), ">E[A|EOA|EOP|Ex|0d7f7c      ");
}

TEST(PtySessionTest, AResizeReachesTheProgramWithItsSignal) {
    PtySession session(shell("trap 'stty size' WINCH; stty size; while :; do sleep 0.05; done"));
    ASSERT_TRUE(session.wait_for(text_at(1, 1, "25 80")));
    session.resize(100, 30);
    // stty prints rows before columns, the reverse of resize's arguments. The shell runs the trap
    // once its current sleep has ended.
    ASSERT_TRUE(session.wait_for(text_at(1, 2, "30 100")));
    EXPECT_EQ(session.screen().columns(), 100);
    EXPECT_EQ(session.screen().rows(), 30);
}

TEST(PtySessionTest, ExitStatusesAndSignalsAreTold) {
    const struct {
        const char* script;
        ExitStatus expected;
    } cases[] = {
        {"exit 3", ExitStatus::code(3)},
        {"kill -TERM $$", ExitStatus::signal(15)},
    };
    for (const auto& c : cases) {
        PtySession session(shell(c.script));
        EXPECT_EQ(session.wait_exit(), c.expected) << c.script;
    }
}

TEST(PtySessionTest, CountsTitleChangesAndBells) {
    PtySession session(shell(R"(printf '\033]0;one\007\033]2;two\033\\\007shown'; read x)"));
    ASSERT_TRUE(session.wait_for(text_at(1, 1, "shown")));
    // The first title ends with BEL and the second with ESC \, so only the third control, a BEL on
    // its own, may count as a bell.
    EXPECT_EQ(session.screen().bells(), 1);
    // At least 2, because OSC 0 sets the icon name as well as the title.
    EXPECT_GE(session.screen().title_changes(), 2);
}

// The shell would unblock them itself, so the command is started directly.
TEST(PtySessionTest, TheChildStartsWithTheSignalsItIsGivenBlocked) {
    Launch launch{{"/bin/grep", "SigBlk", "/proc/self/status"}, {}, {}};
    launch.blocked_signals = {SIGHUP, SIGTERM};
    PtySession session(launch);
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    // Signal n is bit n - 1 of the mask: SIGHUP, 1, gives 0x1 and SIGTERM, 15, gives 0x4000,
    // together 0x4001.
    EXPECT_NE(session.row_text(1).find("0000000000004001"), std::string::npos)
        << session.row_text(1);
}

TEST(PtySessionTest, HangingUpSendsSighupAndTheCpuTimeIsTold) {
    PtySession session(shell("printf ready; while :; do :; done"));
    ASSERT_TRUE(session.wait_for(text_at(1, 1, "ready")));
    session.hang_up();
    // The shell leads the terminal's session, so the hangup is signalled to it, and SIGHUP ends it
    // by default.
    EXPECT_EQ(session.wait_exit(), ExitStatus::signal(SIGHUP));
    EXPECT_GT(session.cpu_time().count(), 0) << "the shell kept the CPU busy";
    // A single busy process cannot use more CPU time than has passed since before its fork.
    EXPECT_GE(session.run_time(), session.cpu_time());
}

TEST(PtySessionTest, WaitingForWhatNeverComesFailsWithTheScreen) {
    PtySession session(shell("printf 'shown'; exit 2"));
    // The 2 s are only an upper limit: the wait fails as soon as the program has ended and its
    // output is read.
    const ::testing::AssertionResult waited = session.wait_for(text_at(1, 1, "never"), 2s);
    EXPECT_FALSE(waited);
    EXPECT_NE(std::string(waited.message()).find("exit status 2"), std::string::npos)
        << waited.message();
    EXPECT_NE(std::string(waited.message()).find(" 1 |shown"), std::string::npos)
        << waited.message();
}

TEST(PtySessionTest, TheChildGetsItsDirectoryTerminalTypeLocaleAndExtraVariables) {
    ::setenv("MORVEX_E2E_FROM_THE_TEST", "1", 1);
    Launch launch =
        shell(R"(pwd; echo "$TERM $LANG $LC_ALL $EXTRA ${MORVEX_E2E_FROM_THE_TEST:-unset}")");
    launch.environment = {"EXTRA=yes"};
    PtySession session(launch);
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    // The blank after the path shows that the row holds nothing longer than the path.
    EXPECT_EQ(session.row_text(1).substr(0, session.working_directory().string().size() + 1),
              session.working_directory().string() + " ");
    // The variable set in the test's own environment must not reach the child, so the script
    // prints "unset" for it.
    EXPECT_EQ(session.row_text(2).substr(0, 41), "xterm-256color C.UTF-8 C.UTF-8 yes unset ");
}

// The child alone runs under the limit: a write beyond it is cut short there, and the test's own
// limit stays as it was.
TEST(PtySessionTest, TheChildRunsUnderTheResourceLimitsItIsGiven) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Ignoring XFSZ is inherited by head, which would otherwise be killed at the limit; its 300
    // bytes are cut at 100 and wc can still count them.
    Launch launch = shell("trap '' XFSZ; head -c 300 /dev/zero >f 2>/dev/null; wc -c <f");
    launch.limits = {{RLIMIT_FSIZE, 100}};
    PtySession session(launch);
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_EQ(session.text(1, 1, 4), "100 ");
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}

TEST(PipedRunTest, StreamsAreKeptApartAndThereIsNoTerminalToFallBackOn) {
    // Reading /dev/null meets the end of the file at once, so read returns 1. The redirection from
    // /dev/tty stands in a subshell because its failure may end the shell that tries it.
    const PipedRun run = run_without_terminal(shell(
        R"(echo out; echo err >&2; read x; echo "read $?"; (: </dev/tty) 2>/dev/null || echo no tty; exit 4)"));
    EXPECT_EQ(run.standard_output, "out\nread 1\nno tty\n");
    EXPECT_EQ(run.standard_error, "err\n");
    EXPECT_EQ(run.status, ExitStatus::code(4));
}

TEST(PcColourTest, PcColoursMapToTheAnsiPalette) {
    // The PC has blue in bit 0 and red in bit 2, ANSI the other way round, and the bright bit 8
    // stays: 12 = 8 + 4 becomes 8 + 1 = 9.
    const int ansi_for_pc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansi_of_pc(pc), ansi_for_pc[pc]) << pc;
}

} // namespace
} // namespace morvex::e2e
