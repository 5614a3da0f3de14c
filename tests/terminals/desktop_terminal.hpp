// GNOME Terminal, Konsole, alacritty and kitty on a display of the test's own, in their default
// or a light profile: started with a fresh HOME (and, for GNOME Terminal, a D-Bus session of its
// own), typed into and scrolled with the wheel by xdotool, read back by their pixels and their
// history's text.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "processes.hpp"
#include "scratch_directory.hpp"
#include "x_display.hpp"

namespace morvex::terminals {

class DesktopTerminal {
  public:
    enum class Kind { gnome_terminal, konsole, alacritty, kitty };

    // The emulator's binaries, or the first one missing.
    static std::string missing_program(Kind kind);

    DesktopTerminal(const XDisplay& display, Kind kind, bool light, const std::string& command,
                    const std::filesystem::path& directory);
    ~DesktopTerminal();
    DesktopTerminal(const DesktopTerminal&) = delete;
    DesktopTerminal& operator=(const DesktopTerminal&) = delete;
    bool started() const { return window_ != 0; }

    // The pointer over the window and the keyboard's focus on it, as typing gives them.
    void focus();
    void type(const std::string& text);
    void key(const std::string& name);
    // Wheel clicks over the middle of the window: 4 scrolls up, 5 down.
    void wheel(int button, int clicks);
    void resize_pixels(int width, int height);

    ::testing::AssertionResult
    wait_for(const std::function<::testing::AssertionResult(const WindowImage&)>& check,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));
    std::optional<WindowImage> capture() const;
    const WindowImage& image() const { return *image_; }

    // The terminal's whole history and screen as text: kitty's from its remote control, the
    // others' selected whole and copied, as a user would, then read from the clipboard (empty
    // when nothing arrives there). Leaves the selection standing.
    std::optional<std::string> history();

  private:
    std::vector<std::string> command_line(bool light, const std::string& wrapped) const;
    std::vector<std::string> environment() const;
    void start_session_bus();
    void write_light_profile();
    void write_konsole_shortcuts();
    void find_window();
    void xdotool(std::vector<std::string> arguments) const;
    std::optional<std::string> kitty_history() const;
    void drag_over_history();
    std::string copied(const std::vector<std::string>& keys) const;

    const XDisplay& display_;
    Kind kind_;
    e2e::ScratchDirectory home_;
    std::unique_ptr<BackgroundProcess> bus_;
    std::unique_ptr<BackgroundProcess> terminal_;
    unsigned long window_ = 0;
    std::optional<WindowImage> image_;
};

// Where the program's 80 x 25 screen lies in the window: the box of the pixel rows and columns
// that are mostly the screen's black. Empty before the screen shows.
struct ScreenGrid {
    int left = 0, top = 0, cell_width = 0, cell_height = 0;
    CellBox cell(int column, int row) const {
        return {left + (column - 1) * cell_width, top + (row - 1) * cell_height, cell_width,
                cell_height};
    }
};
std::optional<ScreenGrid> find_screen(const WindowImage& image);
// Whether the pixel row is mostly the screen's black.
bool mostly_black_row(const WindowImage& image, int y);

// A desktop terminal in its default profile or a light one, for the tests run in each.
struct DesktopProfile {
    const char* name;
    DesktopTerminal::Kind kind;
    bool light;
};

void PrintTo(const DesktopProfile& profile, std::ostream* out);

// The test's name for a profile.
std::string profile_name(const ::testing::TestParamInfo<DesktopProfile>& profile);

// Every desktop terminal in its default profile and in a light one.
inline constexpr std::array<DesktopProfile, 8> DESKTOP_PROFILES = {{
    {"gnome_terminal", DesktopTerminal::Kind::gnome_terminal, false},
    {"gnome_terminal_light", DesktopTerminal::Kind::gnome_terminal, true},
    {"konsole", DesktopTerminal::Kind::konsole, false},
    {"konsole_light", DesktopTerminal::Kind::konsole, true},
    {"alacritty", DesktopTerminal::Kind::alacritty, false},
    {"alacritty_light", DesktopTerminal::Kind::alacritty, true},
    {"kitty", DesktopTerminal::Kind::kitty, false},
    {"kitty_light", DesktopTerminal::Kind::kitty, true},
}};

} // namespace morvex::terminals
