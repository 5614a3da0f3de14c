// The main scenarios inside a real tmux and a real GNU screen (run in a tmux pane, since its own
// hardcopy has no attributes), read back with attributes and compared step by step with libvterm:
// characters, colours and blink, every cell of the window on black, no blank blinking.
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "main_scenario.hpp"
#include "morvex_fixture.hpp"
#include "processes.hpp"
#include "tmux_pane.hpp"

namespace morvex::terminals {
namespace {

class TmuxTerminal : public DrivenTerminal {
  public:
    explicit TmuxTerminal(const TmuxPane::Options& options) : pane_(options) {}
    void send(std::string_view bytes) override { pane_.send(bytes); }
    void resize(int columns, int rows) override { pane_.resize(columns, rows); }
    ::testing::AssertionResult wait_for(const e2e::Condition& condition) override {
        return pane_.wait_for(condition);
    }
    const e2e::Screen& screen() const override { return pane_.screen(); }

  private:
    TmuxPane pane_;
};

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

class MultiplexerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (installed("tmux").empty())
            GTEST_SKIP() << "tmux is not installed; scripts/install-deps installs it";
        write_scenario_dictionaries(reference_directory_.path());
        write_scenario_dictionaries(directory_.path());
    }

    // The program, its exit status written down, and the terminal then kept open without a
    // word, so that the frame it leaves stays as it left it.
    std::string program_kept_open() const {
        return "/bin/sh -c '\"$0\"; echo $? >\"$1\"; exec cat' " + quoted(MORVEX_BINARY) + " " +
               quoted(status_.string());
    }

    // The end key, then the frame left for the shell, the cursor below it, and status 0.
    void end_and_compare(EmulatedTerminal& reference, TmuxTerminal& real) {
        for (DrivenTerminal* terminal :
             {static_cast<DrivenTerminal*>(&reference), static_cast<DrivenTerminal*>(&real)})
            terminal->send("k");
        EXPECT_EQ(reference.session().wait_exit(), e2e::ExitStatus::code(0));
        ASSERT_TRUE(real.wait_for([this](const e2e::Screen&) {
            return std::filesystem::exists(status_) && std::filesystem::file_size(status_) > 0;
        }));
        std::string exit_status;
        std::ifstream(status_) >> exit_status;
        EXPECT_EQ(exit_status, "0");
        EXPECT_EQ(e2e::frame_of(real.screen()), e2e::frame_of(reference.screen()));
        EXPECT_EQ(real.screen().cursor(), reference.screen().cursor()) << real.screen().dump();
    }

    e2e::ScratchDirectory reference_directory_;
    e2e::ScratchDirectory directory_;
    const std::filesystem::path status_ = directory_.path() / "status";
};

TEST_F(MultiplexerTest, TheMainScenariosShowInTmuxAsInLibvterm) {
    EmulatedTerminal reference(reference_directory_.path());
    TmuxTerminal tmux({80, 25, program_kept_open(), directory_.path(), {}});
    play(reference, tmux, main_scenario());
    if (HasFatalFailure()) return;
    end_and_compare(reference, tmux);
}

// GNU screen has no back colour erase: an erase shows the terminal's own background, which the
// program paints over, in the screen's cells and in a larger window's outside them.
TEST_F(MultiplexerTest, TheMainScenariosShowInGnuScreenAsInLibvterm) {
    if (installed("screen").empty())
        GTEST_SKIP() << "GNU screen is not installed; scripts/install-deps installs it";
    const std::filesystem::path sockets = directory_.path() / "screens";
    std::filesystem::create_directory(sockets);
    ::chmod(sockets.c_str(), 0700);
    const std::filesystem::path configuration = directory_.path() / "screenrc";
    // Without autodetach off, screen would outlive the tmux server as a detached session.
    std::ofstream(configuration) << "startup_message off\nautodetach off\n";
    const std::string command = quoted(installed("screen")) + " -c " +
                                quoted(configuration.string()) + " -T screen-256color " +
                                program_kept_open();
    EmulatedTerminal reference(reference_directory_.path());
    TmuxTerminal screen({80,
                         25,
                         command,
                         directory_.path(),
                         {"SCREENDIR=" + sockets.string(), "SYSSCREENRC=/dev/null"}});
    play(reference, screen, main_scenario());
    if (HasFatalFailure()) return;
    end_and_compare(reference, screen);
}

} // namespace
} // namespace morvex::terminals
