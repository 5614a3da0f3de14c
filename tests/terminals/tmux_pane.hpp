// A program in a pane of a tmux server of the test's own, its screen read back with attributes
// (capture-pane -e) onto the emulated screen the end-to-end tests read; detached, or attached in
// an emulated window with tmux's status line.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "pty_session.hpp"
#include "scratch_directory.hpp"

namespace morvex::terminals {

class TmuxPane {
  public:
    struct Options {
        int columns = 80;
        int rows = 25;
        std::string command;                  // run by the pane's shell
        std::filesystem::path directory;      // where it runs
        std::vector<std::string> environment; // added to the test environment
        // A client attached in a window of the size given, which tmux's status line takes the
        // last row of; without it the pane alone is that size.
        bool attached_with_status_line = false;
    };

    explicit TmuxPane(const Options& options);
    // Ends the server, by its own socket.
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Types the bytes into the pane as its terminal would send them.
    void send(std::string_view bytes);
    void resize(int columns, int rows);

    // Reads the pane until the condition holds on two reads in a row; fails with the screen when
    // time runs out.
    ::testing::AssertionResult wait_for(const e2e::Condition& condition,
                                        std::chrono::milliseconds timeout = e2e::DEFAULT_TIMEOUT);
    // The pane as last read.
    const e2e::Screen& screen() const { return *screen_; }

  private:
    std::vector<std::string> tmux(std::vector<std::string> arguments) const;
    std::string run(std::vector<std::string> arguments) const;
    std::string read_pane();

    e2e::ScratchDirectory scratch_;
    std::string socket_;
    std::vector<std::string> environment_;
    std::unique_ptr<e2e::Screen> screen_;
    std::unique_ptr<e2e::PtySession> client_;
    int columns_;
    int rows_;
    pid_t server_ = -1;
};

} // namespace morvex::terminals
