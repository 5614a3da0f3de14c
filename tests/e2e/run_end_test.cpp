// How a run ends: the end key and Left arrow leave the menu on the terminal and its modes as they
// were; without a terminal on stdin the program refuses to start.
#include <algorithm>

#include "morvex_fixture.hpp"
#include "piped_run.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

// Both letter cases of the end key, and Left arrow, whose scan code is the character "K", in
// xterm's two forms.
TEST(RunEndTest, TheEndKeyLeavesTheMenuTheCursorBelowItAndTheModesRestored) {
    for (const char* key : {"k", "K", "\x1b[D", "\x1bOD"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(key)));
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        const std::vector<std::string> menu = frame_of(session.screen());
        EXPECT_FALSE(same_modes(session.initial_modes(), session.modes()))
            << "the menu waits for single keys, not lines";

        session.send(key);
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
        EXPECT_EQ(frame_of(session.screen()), menu);
        EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    }
}

// A shell's prompt printed after the run lands below the menu with default colours.
TEST(RunEndTest, WhatComesAfterTheRunIsWrittenBelowTheMenuInDefaultColours) {
    Launch launch{{"/bin/sh", "-c", "\"$0\"; printf 'prompt$ '; read x", MORVEX_BINARY}, {}, {}};
    PtySession session(launch);
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("k");
    ASSERT_TRUE(session.wait_for(text_at(1, 24, "prompt$ ")));
    EXPECT_EQ(session.row_text(23), testing::menu_row(23));
    EXPECT_EQ(session.cell(1, 24).fg, DEFAULT_COLOUR);
    EXPECT_FALSE(session.cell(1, 24).blink);
    EXPECT_EQ(session.cursor(), (CursorView{9, 24, true}));
}

TEST(NoTerminalTest, WithStdinFromDevNullOneLineGoesToStderrAndTheStatusIsAFailure) {
    const PipedRun run = run_without_terminal(Launch{});
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << run.standard_error;
    EXPECT_GT(run.standard_error.size(), 1u);
    EXPECT_EQ(run.standard_error.back(), '\n');
    EXPECT_EQ(run.status.kind, ExitStatus::exited);
    EXPECT_NE(run.status.value, 0);
}

// Only stdin is not a terminal: the terminal on stdout shows that one line, in one row, and nothing
// else, and its modes are never touched.
TEST(NoTerminalTest, WithOnlyStdinRedirectedTheTerminalShowsJustTheMessage) {
    const PipedRun piped = run_without_terminal(Launch{});
    const std::string message = piped.standard_error.substr(0, piped.standard_error.find('\n'));

    PtySession session(Launch{{"/bin/sh", "-c", "exec \"$0\" </dev/null", MORVEX_BINARY}, {}, {}});
    const ExitStatus status = session.wait_exit();
    EXPECT_EQ(status, piped.status);
    EXPECT_EQ(session.row_text(1), padded(message));
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(session.row_text(row), padded("")) << row;
    EXPECT_EQ(session.cursor(), (CursorView{1, 2, true}));
    EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
}

} // namespace
} // namespace morvex::e2e
