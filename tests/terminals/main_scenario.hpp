// The main scenarios of a run, from the first menu to the end key, played step by step on a real
// terminal and on libvterm side by side: the help page, a drill answered right and wrong, a
// listing through its pauses, a correction, a window too small and back, and a larger one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pty_session.hpp"

namespace morvex::terminals {

// What the scenarios need of a terminal.
class DrivenTerminal {
  public:
    virtual ~DrivenTerminal() = default;
    virtual void send(std::string_view bytes) = 0;
    virtual void resize(int columns, int rows) = 0;
    virtual ::testing::AssertionResult wait_for(const e2e::Condition& condition) = 0;
    virtual const e2e::Screen& screen() const = 0;
};

// libvterm on a pseudo-terminal: the screens as the end-to-end tests prove them.
class EmulatedTerminal : public DrivenTerminal {
  public:
    // `rows` short of the screen's 25: a window that keeps its size whatever the program asks.
    explicit EmulatedTerminal(const std::filesystem::path& directory,
                              const std::vector<std::string>& environment = {}, int rows = 25)
        : session_(e2e::Launch{{MORVEX_BINARY}, directory, environment}, rows) {}
    void send(std::string_view bytes) override { session_.send(bytes); }
    void resize(int columns, int rows) override { session_.resize(columns, rows); }
    ::testing::AssertionResult wait_for(const e2e::Condition& condition) override {
        return session_.wait_for(condition);
    }
    const e2e::Screen& screen() const override { return session_.screen(); }
    e2e::PtySession& session() { return session_; }

  private:
    e2e::PtySession session_;
};

struct Step {
    std::string name;
    std::string keys;
    e2e::Condition shown;
    std::optional<std::pair<int, int>> window; // resized to columns, rows before the keys
};

// From the first menu back to the menu, the end key left to the caller.
std::vector<Step> main_scenario();

// The dictionaries the scenario opens: "go" with one verb, "verbs" with 45.
void write_scenario_dictionaries(const std::filesystem::path& directory);

// Every cell of the window on black, and no blank blinking or reversed: what a blank carries
// shows as a bar on terminals that draw blink as a bright background.
::testing::AssertionResult blanks_plain(const e2e::Screen& screen);

// The screen's longest row, trimmed: a line of a terminal's history holding it is a copy of a
// frame.
std::string longest_row(const e2e::Screen& screen);

// Plays the steps on both terminals, each step's frame compared cell for cell (characters,
// colours, blink) with libvterm's, where the window holds the screen.
void play(DrivenTerminal& reference, DrivenTerminal& real, const std::vector<Step>& steps);

} // namespace morvex::terminals
