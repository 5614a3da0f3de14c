// Ctrl+C ends the run as a terminal user expects, Ctrl+Z stops it under the shell's job control
// and "fg" brings the screen back, and a window too small for the screen asks to be made larger.
#include "morvex_fixture.hpp"

namespace morvex::e2e {
namespace {

using InterruptTest = MorvexTest;

TEST_F(InterruptTest, CtrlCAtTheMenuEndsWith130AndRestoresTheTerminal) {
    const std::vector<std::string> menu = frame_of(session.screen());
    session.send("\x03");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(130));
    EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    EXPECT_EQ(frame_of(session.screen()), menu);
}

TEST_F(InterruptTest, CtrlCWhileALineIsTypedEndsTheRunTooAndKeepsTheScreen) {
    session.send("hab");
    ASSERT_TRUE(session.wait_for(text_at(57, 22, "ab")));
    session.send("\x03");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(130));
    EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    EXPECT_EQ(session.text(1, 22, 8), "Celkem p");
    EXPECT_EQ(session.cursor().row, 24) << "the shell's prompt comes below the menu";
}

TEST_F(InterruptTest, AWindowTooSmallAsksToBeMadeLargerAndIgnoresKeysMeanwhile) {
    const std::vector<std::string> menu = frame_of(session.screen());
    session.resize(60, 20);
    ASSERT_TRUE(session.wait_for(text_at(1, 1, "Okno terminálu je příliš malé.")));
    session.send("k");
    session.send("y");
    session.resize(80, 25);
    ASSERT_TRUE(session.wait_for(menu_shown()));
    EXPECT_EQ(frame_of(session.screen()), menu) << "neither key acted on the unseen menu";
    session.send("K");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
}

// Job control needs a shell that owns the terminal, as the learner's does.
TEST(SuspendTest, CtrlZStopsUnderTheShellAndFgRedrawsTheScreen) {
    PtySession shell(Launch{{"/bin/bash", "--norc", "--noprofile", "-i"}, {}, {"PS1=$ "}});
    ASSERT_TRUE(shell.wait_for(text_at(1, 1, "$")));
    shell.send(std::string("'") + MORVEX_BINARY + "'\r");
    ASSERT_TRUE(shell.wait_for(menu_shown()));
    const std::vector<std::string> menu = frame_of(shell.screen());

    shell.send("\x1a");
    ASSERT_TRUE(shell.wait_for([](const Screen& screen) {
        for (int row = 1; row <= 25; ++row)
            if (screen.row_text(row).find("Stopped") != std::string::npos) return true;
        return false;
    }));

    shell.send("fg\r");
    ASSERT_TRUE(shell.wait_for(menu_shown()));
    EXPECT_EQ(frame_of(shell.screen()), menu);
    shell.send("k");
    ASSERT_TRUE(shell.wait_for(text_at(1, 24, "$")));
    shell.send("exit $?\r");
    EXPECT_EQ(shell.wait_exit(), ExitStatus::code(0));
}

} // namespace
} // namespace morvex::e2e
