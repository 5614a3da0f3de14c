// The main scenarios inside a real tmux and a real GNU screen (run in a tmux pane, since its own
// hardcopy has no attributes), read back with attributes and compared step by step with libvterm:
// characters, colours and blink, every cell of the window on black, no blank blinking; a tmux
// pane one row short under tmux's status line, and GNU screen's history with altscreen off.
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A GNU screen of the test's own, its sockets in the test's folder, with these settings added to
// the test's own (no start-up message, no session outliving the tmux that runs it).
class GnuScreen {
  public:
    GnuScreen(const std::filesystem::path& directory, const std::string& settings)
        : sockets_(directory / "screens"), configuration_(directory / "screenrc"),
          session_("morvex-" + std::to_string(::getpid()) + "-" + std::to_string(++made_)) {
        std::filesystem::create_directories(sockets_);
        ::chmod(sockets_.c_str(), 0700);
        std::ofstream(configuration_) << "startup_message off\nautodetach off\n" << settings;
    }

    std::string command(const std::string& program) const {
        return quoted(installed("screen")) + " -c " + quoted(configuration_.string()) + " -S " +
               session_ + " -T screen-256color " + program;
    }
    std::vector<std::string> environment() const {
        return {"SCREENDIR=" + sockets_.string(), "SYSSCREENRC=/dev/null"};
    }

    // Asks for the window's history and screen as text (its hardcopy with the scrollback), which
    // the server writes in its own time into the file named.
    std::filesystem::path ask_for_history() const {
        const std::filesystem::path copy = configuration_.parent_path() / "hardcopy";
        std::filesystem::remove(copy);
        run_command({installed("screen"), "-S", session_, "-X", "hardcopy", "-h", copy.string()},
                    test_environment(environment()));
        return copy;
    }

  private:
    std::filesystem::path sockets_;
    std::filesystem::path configuration_;
    std::string session_;
    static inline int made_ = 0;
};

// The lines of a text file, each trimmed at its end.
std::vector<std::string> trimmed_lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream text(file);
    for (std::string line; std::getline(text, line);) {
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

class MultiplexerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (installed("tmux").empty())
            GTEST_SKIP() << "tmux is not installed; scripts/install-deps installs it";
        write_scenario_dictionaries(reference_directory_.path());
        write_scenario_dictionaries(directory_.path());
    }

    // The program after the shell commands given, its exit status written down, and the
    // terminal then kept open without a word, so that the frame it leaves stays as it left it.
    std::string program_kept_open(const std::string& before = "") const {
        return "/bin/sh -c '" + before + "\"$0\"; echo $? >\"$1\"; exec cat' " +
               quoted(MORVEX_BINARY) + " " + quoted(status_.string());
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

// tmux's status line takes the last row of an 80 x 25 window, and tmux keeps the pane's size
// whatever the program asks: the main scenario's screens run in the 24 rows left, each step's pane
// a view of libvterm's whole screen holding its cursor.
TEST_F(MultiplexerTest, TheScreensRunInATmuxPaneUnderItsStatusLine) {
    EmulatedTerminal reference(reference_directory_.path());
    TmuxPane::Options options{80, 25, program_kept_open(), directory_.path(), {}};
    options.attached_with_status_line = true;
    TmuxTerminal tmux(options);
    for (const Step& step : main_scenario()) {
        if (step.window) continue; // the window's own size is this test's
        SCOPED_TRACE(step.name);
        reference.send(step.keys);
        tmux.send(step.keys);
        ASSERT_TRUE(reference.wait_for(step.shown));
        const std::vector<std::string> frame = e2e::frame_of(reference.screen());
        const e2e::CursorView cursor = reference.screen().cursor();
        ASSERT_TRUE(tmux.wait_for([&](const e2e::Screen& pane) {
            return pane.rows() == 24 && e2e::view_top(pane, frame, cursor) >= 0;
        }));
    }
    tmux.send("k");
    ASSERT_TRUE(tmux.wait_for([this](const e2e::Screen&) {
        return std::filesystem::exists(status_) && std::filesystem::file_size(status_) > 0;
    }));
    std::string exit_status;
    std::ifstream(status_) >> exit_status;
    EXPECT_EQ(exit_status, "0");
}

// GNU screen has no back colour erase: an erase shows the terminal's own background, which the
// program paints over, in the screen's cells and in a larger window's outside them.
TEST_F(MultiplexerTest, TheMainScenariosShowInGnuScreenAsInLibvterm) {
    if (installed("screen").empty())
        GTEST_SKIP() << "GNU screen is not installed; scripts/install-deps installs it";
    const GnuScreen screen_setup(directory_.path(), "");
    EmulatedTerminal reference(reference_directory_.path());
    TmuxTerminal screen({80, 25, screen_setup.command(program_kept_open()), directory_.path(),
                         screen_setup.environment()});
    play(reference, screen, main_scenario());
    if (HasFatalFailure()) return;
    end_and_compare(reference, screen);
}

// As Debian sets GNU screen up (altscreen off) it keeps no screen apart for the frames, which
// then stand on the shell's: its history holds the shell's lines and the last frame once, after a
// run from a fresh window and from a full one.
TEST_F(MultiplexerTest, GnuScreenWithoutItsAlternateScreenKeepsTheLastFrameOnce) {
    if (installed("screen").empty())
        GTEST_SKIP() << "GNU screen is not installed; scripts/install-deps installs it";
    for (const int shell_lines : {0, 40}) {
        SCOPED_TRACE(std::to_string(shell_lines) + " shell lines");
        std::filesystem::remove(status_);
        const GnuScreen screen_setup(directory_.path(), "altscreen off\n");
        const std::string shell = "i=1; while [ $i -le " + std::to_string(shell_lines) +
                                  " ]; do echo \"shell line $i\"; i=$((i+1)); done; ";
        EmulatedTerminal reference(reference_directory_.path());
        TmuxTerminal screen({80, 25, screen_setup.command(program_kept_open(shell)),
                             directory_.path(), screen_setup.environment()});
        ASSERT_TRUE(reference.wait_for(e2e::menu_shown()));
        ASSERT_TRUE(screen.wait_for(e2e::menu_shown()));
        for (DrivenTerminal* terminal :
             {static_cast<DrivenTerminal*>(&reference), static_cast<DrivenTerminal*>(&screen)})
            terminal->send("n");
        ASSERT_TRUE(screen.wait_for(e2e::help_shown()));
        for (DrivenTerminal* terminal :
             {static_cast<DrivenTerminal*>(&reference), static_cast<DrivenTerminal*>(&screen)})
            terminal->send(" ");
        ASSERT_TRUE(reference.wait_for(e2e::menu_shown()));
        ASSERT_TRUE(screen.wait_for(e2e::menu_shown()));
        end_and_compare(reference, screen);
        if (HasFatalFailure()) return;

        const std::filesystem::path copy = screen_setup.ask_for_history();
        ASSERT_TRUE(screen.wait_for([&copy](const e2e::Screen&) {
            return std::filesystem::exists(copy) && std::filesystem::file_size(copy) > 0;
        })) << "no hardcopy";
        const std::vector<std::string> history = trimmed_lines(copy);
        const std::string frame_mark = longest_row(reference.screen());
        const auto frames =
            std::count_if(history.begin(), history.end(), [&](const std::string& line) {
                return line.find(frame_mark) != std::string::npos;
            });
        std::string shown;
        for (const std::string& line : history) shown += line + "\n";
        EXPECT_EQ(frames, 1) << shown;
        for (int line = 1; line <= shell_lines; ++line)
            EXPECT_NE(
                std::find(history.begin(), history.end(), "shell line " + std::to_string(line)),
                history.end())
                << line << "\n"
                << shown;
    }
}

} // namespace
} // namespace morvex::terminals
