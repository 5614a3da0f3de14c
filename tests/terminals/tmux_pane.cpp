// The tmux server on a socket of its own, its pane read back through capture-pane -e.
#include "tmux_pane.hpp"

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "processes.hpp"

namespace morvex::terminals {

namespace {

using namespace std::chrono_literals;

// The pause between two reads of the pane; with a client attached, it is spent reading that
// client's window.
constexpr auto READ_STEP = 50ms;
// Together with the process id it gives each server of a test run a socket name of its own.
int servers_started = 0;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

TmuxPane::TmuxPane(const Options& options)
    : socket_("morvex-test-" + std::to_string(::getpid()) + "-" +
              std::to_string(++servers_started)),
      environment_(test_environment(options.environment)), columns_(options.columns),
      rows_(options.rows) {
    // The temporary stream closes at the end of this statement, so the settings are complete on
    // disk before new-session starts the server that reads them.
    std::ofstream(scratch_.path() / "tmux.conf")
        << "set -g default-terminal tmux-256color\n"
        << (options.attached_with_status_line ? "set -g status on\n" : "set -g status off\n");
    // With the status line on, an 80 x 25 window leaves its pane 24 rows.
    run({"new-session", "-d", "-x", std::to_string(columns_), "-y", std::to_string(rows_), "-s",
         "run", "-c", options.directory.string(), options.command});
    // With no id in the answer server_ stays below 1, and the destructor then signals nothing:
    // kill takes 0 and -1 for whole groups of processes.
    std::istringstream(run({"display-message", "-p", "-t", "run", "#{pid}"})) >> server_;
    if (options.attached_with_status_line)
        client_ = std::make_unique<e2e::PtySession>(
            e2e::Launch{tmux({"attach", "-t", "run"}), options.directory, {}}, rows_);
    // An empty screen, so that screen() has one to return before the first wait_for.
    screen_ = std::make_unique<e2e::Screen>(columns_, rows_, [](std::string_view) {});
}

TmuxPane::~TmuxPane() {
    run({"kill-server"});
    // The server by its own id, should it outlive its socket's command.
    if (server_ > 0 && ::kill(server_, 0) == 0) ::kill(server_, SIGTERM);
}

// Commands and the attached client share this prefix, since the socket name is what leads them to
// the same server.
std::vector<std::string> TmuxPane::tmux(std::vector<std::string> arguments) const {
    std::vector<std::string> command = {
        installed("tmux"), "-u", "-L", socket_, "-f", (scratch_.path() / "tmux.conf").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

std::string TmuxPane::run(std::vector<std::string> arguments) const {
    return run_command(tmux(std::move(arguments)), environment_).output;
}

// Each byte goes as two hex digits, so tmux reads no key names in the text: "k" is sent as 6b, "í"
// as c3 ad.
void TmuxPane::send(std::string_view bytes) {
    std::vector<std::string> arguments = {"send-keys", "-t", "run", "-H"};
    for (const char byte : bytes) {
        char hex[3];
        // Without the cast, a signed char of c3 would widen to ffffffc3 and be cut to "ff".
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(byte));
        arguments.emplace_back(hex);
    }
    if (!bytes.empty()) run(arguments);
}

void TmuxPane::resize(int columns, int rows) {
    run({"resize-window", "-t", "run", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    columns_ = columns;
    rows_ = rows;
}

// The pane's cells with their attributes, then its cursor, onto a fresh screen of its size.
std::string TmuxPane::read_pane() {
    // -N keeps the blanks at the ends of rows, whose background the tests compare too.
    const std::string cells = run({"capture-pane", "-p", "-e", "-N", "-t", "run"});
    std::istringstream place(run({"display-message", "-p", "-t", "run",
                                  "#{pane_width} #{pane_height} #{cursor_x} #{cursor_y}"}));
    // These values stand when tmux gives no answer.
    int columns = columns_, rows = rows_, cursor_x = 0, cursor_y = 0;
    place >> columns >> rows >> cursor_x >> cursor_y;
    // This ends any reference an earlier screen() returned.
    screen_ = std::make_unique<e2e::Screen>(columns, rows, [](std::string_view) {});
    const std::vector<std::string> lines = lines_of(cells);
    // Each row is placed by its number, as a line feed after the last one would scroll the screen.
    for (std::size_t row = 0; row < lines.size() && static_cast<int>(row) < rows; ++row)
        screen_->feed("\x1b[" + std::to_string(row + 1) + "H" + lines[row]);
    // tmux counts from 0 and the sequence from 1: column 0, row 24 becomes 25;1.
    screen_->feed("\x1b[" + std::to_string(cursor_y + 1) + ";" + std::to_string(cursor_x + 1) +
                  "H");
    // The cursor is part of the text compared, so a move of it alone counts as a change.
    return cells + std::to_string(cursor_x) + "," + std::to_string(cursor_y);
}

::testing::AssertionResult TmuxPane::wait_for(const e2e::Condition& condition,
                                              std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string previous;
    for (;;) {
        const std::string now = read_pane();
        // The first read never passes, as it holds at least the cursor's place and previous is
        // still empty.
        if (condition(*screen_) && now == previous) return ::testing::AssertionSuccess();
        // Checked after the read, so even a zero timeout reads the pane once.
        if (std::chrono::steady_clock::now() >= deadline)
            return ::testing::AssertionFailure()
                   << "not shown in tmux within " << timeout.count() << " ms" << screen_->dump();
        previous = now;
        // The client's window is read meanwhile, so that tmux never waits to draw on it.
        if (client_)
            client_->wait_until([](const e2e::Screen&) { return false; }, READ_STEP);
        else
            std::this_thread::sleep_for(READ_STEP);
    }
}

} // namespace morvex::terminals
