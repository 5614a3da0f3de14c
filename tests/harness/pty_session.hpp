// A program running on a pseudo-terminal that an emulated xterm shows: keys in, cells, exit
// status and the terminal's modes out.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>

#include <gtest/gtest.h>

#include "child_launch.hpp"
#include "emulated_terminal.hpp"
#include "exit_status.hpp"
#include "scratch_directory.hpp"

namespace morvex::e2e {

using namespace std::chrono_literals;

using Condition = std::function<bool(const Screen&)>;

inline constexpr std::chrono::milliseconds DEFAULT_TIMEOUT = 10s;
// How long the output has to stay quiet before a screen counts as drawn.
inline constexpr std::chrono::milliseconds QUIET_PERIOD = 50ms;
// The gap after a lone Esc: longer than the time a program waits for the rest of a sequence.
inline constexpr std::chrono::milliseconds LONE_ESCAPE_GAP = 100ms;

// True when the screen shows `text` from (column, row) on.
Condition text_at(int column, int row, std::string text);

class PtySession {
  public:
    // Starts the command on an 80 x 25 terminal, or one of fewer rows, which ignores the program's
    // request to grow as xterm does by default.
    explicit PtySession(Launch launch = {}, int rows = 25);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Types the bytes; after a lone Esc the next bytes wait for LONE_ESCAPE_GAP.
    void send(std::string_view bytes);
    // The bytes xterm sends for the key, in the cursor-key mode the program has set.
    void send_key(Key key);

    // Reads the program's output until the condition holds and the output has been quiet for
    // QUIET_PERIOD. Fails with the screen when time runs out or the program ends before, and when
    // the screen then shows a blank that blinks, which shows as a grey bar on terminals that draw
    // blink as a bright background.
    ::testing::AssertionResult wait_for(const Condition& condition,
                                        std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    // Reads the output until the condition holds, at once, without waiting for the output to go
    // quiet: for timing a screen. False when time runs out or the program ends before.
    bool wait_until(const Condition& condition,
                    std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    // Reads the output until the program ends and all it wrote is shown.
    ExitStatus wait_exit(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    // Sets the terminal's size; the kernel sends SIGWINCH to the program.
    void resize(int columns, int rows);
    // Closes the terminal as a closed window does: the kernel hangs up the program's side.
    void hang_up();

    pid_t pid() const { return child_; }
    // The CPU time the program used, user and system, and how long it lived; known once it ended.
    std::chrono::microseconds cpu_time() const { return cpu_time_; }
    std::chrono::microseconds run_time() const { return run_time_; }

    const Screen& screen() const { return screen_; }
    CellView cell(int column, int row) const { return screen_.cell(column, row); }
    std::string row_text(int row) const { return screen_.row_text(row); }
    std::string text(int column, int row, int length) const {
        return screen_.text(column, row, length);
    }
    CursorView cursor() const { return screen_.cursor(); }

    // Every byte the program has written so far.
    std::size_t bytes_received() const { return bytes_received_; }
    const std::string& output() const { return output_; }
    // The terminal shows an 8-bit character set (Screen::use_single_byte_charset); set before
    // the first wait.
    void use_single_byte_charset(const std::array<char32_t, 96>& upper_characters) {
        screen_.use_single_byte_charset(upper_characters);
    }
    // The terminal's modes before the program started, and now.
    const termios& initial_modes() const { return initial_modes_; }
    termios modes() const;
    const std::filesystem::path& working_directory() const { return working_directory_; }

  private:
    // Waits up to `timeout` for output and feeds all that is there; false when none came.
    bool read_output(std::chrono::milliseconds timeout);
    void write_to_program(std::string_view bytes);
    void flush_replies();
    void check_child();
    ::testing::AssertionResult no_blinking_blank() const;

    std::unique_ptr<ScratchDirectory> scratch_;
    std::filesystem::path working_directory_;
    Screen screen_;
    std::string replies_;
    int master_ = -1;
    // Held open so that the terminal and its modes outlive the program.
    int slave_ = -1;
    pid_t child_ = -1;
    std::optional<ExitStatus> exit_status_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::microseconds cpu_time_{0};
    std::chrono::microseconds run_time_{0};
    termios initial_modes_{};
    std::size_t bytes_received_ = 0;
    std::string output_;
    std::chrono::steady_clock::time_point last_output_;
    std::optional<std::chrono::steady_clock::time_point> lone_escape_sent_;
};

// Equal input, output, control and local modes and control characters; the failure names them.
::testing::AssertionResult same_modes(const termios& expected, const termios& actual);

} // namespace morvex::e2e
