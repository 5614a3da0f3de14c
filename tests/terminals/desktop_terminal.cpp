// The desktop emulators' command lines and profiles, the session bus GNOME Terminal needs, and
// finding the program's screen on their pixels.
#include "desktop_terminal.hpp"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace morvex::terminals {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto READ_STEP = 100ms;
// GNOME Terminal's profile when no list of profiles names another.
constexpr const char* GNOME_PROFILE =
    "/org/gnome/terminal/legacy/profiles:/:b1dcc9dd-5262-4d8d-a863-c897e6d979b9/";
constexpr const char* KONSOLE_SELECT_ALL = "Ctrl+Shift+F12";

const char* binary_of(DesktopTerminal::Kind kind) {
    switch (kind) {
    case DesktopTerminal::Kind::gnome_terminal:
        return "gnome-terminal";
    case DesktopTerminal::Kind::konsole:
        return "konsole";
    case DesktopTerminal::Kind::alacritty:
        return "alacritty";
    case DesktopTerminal::Kind::kitty:
        return "kitty";
    }
    return "";
}

bool needs_bus(DesktopTerminal::Kind kind) {
    return kind == DesktopTerminal::Kind::gnome_terminal || kind == DesktopTerminal::Kind::konsole;
}

bool black(const Rgb& colour) {
    return colour == Rgb{0, 0, 0};
}

} // namespace

std::string DesktopTerminal::missing_program(Kind kind) {
    std::vector<std::string> programs = {"Xvfb", "xdotool", "xwd", binary_of(kind)};
    if (needs_bus(kind)) programs.push_back("dbus-daemon");
    if (kind == Kind::gnome_terminal) programs.push_back("dconf");
    if (kind != Kind::kitty) programs.push_back("xclip");
    for (const std::string& program : programs)
        if (installed(program).empty()) return program;
    return "";
}

DesktopTerminal::DesktopTerminal(const XDisplay& display, Kind kind, bool light,
                                 const std::string& command, const std::filesystem::path& directory)
    : display_(display), kind_(kind) {
    std::filesystem::create_directories(home_.path() / "run");
    ::chmod((home_.path() / "run").c_str(), 0700);
    if (needs_bus(kind)) start_session_bus();
    if (light) write_light_profile();
    if (kind == Kind::konsole) write_konsole_shortcuts();
    terminal_ =
        std::make_unique<BackgroundProcess>(command_line(light, command), environment(), directory);
    find_window();
}

// The terminal goes first, then its bus, which GNOME Terminal's server leaves with.
DesktopTerminal::~DesktopTerminal() {
    terminal_.reset();
    bus_.reset();
}

std::vector<std::string> DesktopTerminal::environment() const {
    const std::string home = home_.path().string();
    return test_environment({"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                             "XDG_DATA_HOME=" + home + "/.local/share",
                             "XDG_RUNTIME_DIR=" + home + "/run", "DISPLAY=" + display_.name(),
                             "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/run/bus",
                             "LIBGL_ALWAYS_SOFTWARE=1"});
}

void DesktopTerminal::start_session_bus() {
    const std::filesystem::path socket = home_.path() / "run" / "bus";
    bus_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{installed("dbus-daemon"), "--session", "--nofork", "--nopidfile",
                                 "--address=unix:path=" + socket.string()},
        environment(), home_.path());
    const Clock::time_point deadline = Clock::now() + 10s;
    while (Clock::now() < deadline && !std::filesystem::exists(socket))
        std::this_thread::sleep_for(READ_STEP);
}

// Black on white with the terminal's own cursor: the profile on which a cursor drawn in the
// default foreground would vanish on the program's black.
void DesktopTerminal::write_light_profile() {
    if (kind_ == Kind::gnome_terminal) {
        const std::string profile = GNOME_PROFILE;
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"use-theme-colors", "false"},
                 {"foreground-color", "'rgb(0,0,0)'"},
                 {"background-color", "'rgb(255,255,255)'"}})
            run_command({installed("dconf"), "write", profile + key, value}, environment());
    } else if (kind_ == Kind::konsole) {
        const std::filesystem::path profiles = home_.path() / ".local/share/konsole";
        std::filesystem::create_directories(profiles);
        std::ofstream(profiles / "Light.profile") << "[Appearance]\nColorScheme=BlackOnWhite\n"
                                                     "[General]\nName=Light\nParent=FALLBACK/\n";
    }
}

// Konsole's Select All, which takes the history too, has no shortcut of its own: the fresh HOME
// gives it one that nothing else of Konsole's is bound to. A file older than Konsole's own keeps
// only its shortcuts, merged into Konsole's menus.
void DesktopTerminal::write_konsole_shortcuts() {
    const std::filesystem::path interface = home_.path() / ".local/share/kxmlgui5/konsole";
    std::filesystem::create_directories(interface);
    std::ofstream(interface / "sessionui.rc")
        << "<!DOCTYPE gui SYSTEM \"kpartgui.dtd\">\n<gui name=\"session\" version=\"1\">\n"
           "<ActionProperties>\n<Action name=\"select-all\" shortcut=\""
        << KONSOLE_SELECT_ALL << "\"/>\n</ActionProperties>\n</gui>\n";
}

std::vector<std::string> DesktopTerminal::command_line(bool light,
                                                       const std::string& command) const {
    const std::vector<std::string> shell = {"/bin/sh", "-c", command};
    std::vector<std::string> line = {installed(binary_of(kind_))};
    auto add = [&line](std::initializer_list<std::string> arguments) {
        line.insert(line.end(), arguments);
    };
    switch (kind_) {
    case Kind::gnome_terminal:
        add({"--wait", "--geometry=80x25", "--"});
        break;
    case Kind::konsole:
        add({"--nofork", "-p", "TerminalColumns=80", "-p", "TerminalRows=25"});
        if (light) add({"--profile", "Light"});
        add({"-e"});
        break;
    case Kind::alacritty:
        add({"-o", "window.dimensions.columns=80", "-o", "window.dimensions.lines=25"});
        if (light)
            add({"-o", "colors.primary.background='#ffffff'", "-o",
                 "colors.primary.foreground='#000000'"});
        add({"-e"});
        break;
    case Kind::kitty:
        add({"--config", "NONE", "-o", "remember_window_size=no", "-o", "initial_window_width=80c",
             "-o", "initial_window_height=25c", "-o", "allow_remote_control=yes", "--listen-on",
             "unix:" + (home_.path() / "run" / "kitty").string()});
        if (light)
            add({"-o", "background=#ffffff", "-o", "foreground=#000000", "-o", "cursor=#000000"});
        break;
    }
    line.insert(line.end(), shell.begin(), shell.end());
    return line;
}

// The display is the test's own, so the one window shown on it is the terminal's.
void DesktopTerminal::find_window() {
    const Clock::time_point deadline = Clock::now() + 30s;
    while (Clock::now() < deadline && window_ == 0) {
        const CommandResult found = run_command(
            {installed("xdotool"), "search", "--onlyvisible", "--name", "."}, environment());
        std::istringstream(found.output) >> window_;
        if (window_ == 0) std::this_thread::sleep_for(200ms);
    }
}

void DesktopTerminal::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), installed("xdotool"));
    run_command(arguments, environment());
}

// With no window manager the keys go to the window under the pointer.
void DesktopTerminal::focus() {
    const std::string window = std::to_string(window_);
    xdotool({"mousemove", "--window", window, "200", "200"});
    xdotool({"windowfocus", "--sync", window});
}

void DesktopTerminal::type(const std::string& text) {
    focus();
    xdotool({"type", "--delay", "30", text});
}

void DesktopTerminal::key(const std::string& name) {
    focus();
    xdotool({"key", name});
}

void DesktopTerminal::wheel(int button, int clicks) {
    focus();
    xdotool({"click", "--repeat", std::to_string(clicks), "--delay", "50", std::to_string(button)});
}

void DesktopTerminal::resize_pixels(int width, int height) {
    xdotool({"windowsize", "--sync", std::to_string(window_), std::to_string(width),
             std::to_string(height)});
}

std::optional<WindowImage> DesktopTerminal::capture() const {
    return capture_window(display_, window_, environment());
}

::testing::AssertionResult DesktopTerminal::wait_for(
    const std::function<::testing::AssertionResult(const WindowImage&)>& check,
    std::chrono::milliseconds timeout) {
    return wait_for_image([this] { return capture(); }, check, timeout, image_);
}

std::optional<std::string> DesktopTerminal::history() {
    focus();
    switch (kind_) {
    case Kind::gnome_terminal:
        drag_over_history();
        return copied({"ctrl+shift+c"});
    case Kind::konsole:
        return copied({KONSOLE_SELECT_ALL, "ctrl+shift+c"});
    case Kind::alacritty:
        // No Select All: in vi mode, from the history's top (g) a selection of whole lines (V)
        // to its bottom (G), copied (y).
        return copied({"ctrl+shift+space", "g", "shift+v", "shift+g", "y"});
    case Kind::kitty:
        return kitty_history();
    }
    return std::nullopt;
}

std::optional<std::string> DesktopTerminal::kitty_history() const {
    const CommandResult text = run_command({installed("kitty"), "@", "--to",
                                            "unix:" + (home_.path() / "run" / "kitty").string(),
                                            "get-text", "--extent", "all"},
                                           environment());
    if (text.status != 0) return std::nullopt;
    return text.output;
}

// VTE's Select All takes the screen only, not the scrollback: the button pressed on the last
// row, the view scrolled to the history's top (Shift+Home) during the drag, and released above
// the first row, which VTE takes as the first row's start.
void DesktopTerminal::drag_over_history() {
    const std::optional<WindowImage> shown = capture();
    if (!shown) return;
    const std::string window = std::to_string(window_);
    const int middle = shown->width() / 2;
    xdotool({"mousemove", "--window", window, std::to_string(middle),
             std::to_string(shown->height() - 2), "mousedown", "1"});
    xdotool({"mousemove", "--window", window, std::to_string(middle),
             std::to_string(shown->height() / 2)});
    xdotool({"key", "shift+Home"});
    xdotool({"mousemove", "--window", window, "0", "0", "mouseup", "1"});
}

// The keys that select and copy, then what the terminal copied. The display is the test's own,
// so the clipboard is empty until the terminal copies to it.
std::string DesktopTerminal::copied(const std::vector<std::string>& keys) const {
    std::vector<std::string> arguments = {"key"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    xdotool(arguments);
    const Clock::time_point deadline = Clock::now() + 10s;
    for (;;) {
        const CommandResult clipboard =
            run_command({installed("xclip"), "-selection", "clipboard", "-out"}, environment());
        if ((clipboard.status == 0 && !clipboard.output.empty()) || Clock::now() >= deadline)
            return clipboard.output;
        std::this_thread::sleep_for(READ_STEP);
    }
}

bool mostly_black_row(const WindowImage& image, int y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += black(image.at(x, y));
    return 2 * count >= image.width();
}

std::optional<ScreenGrid> find_screen(const WindowImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        if (mostly_black_row(image, y)) {
            if (top < 0) top = y;
            bottom = y;
        }
    if (top < 0) return std::nullopt;
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x) {
        int count = 0;
        for (int y = top; y <= bottom; ++y) count += black(image.at(x, y));
        if (2 * count < bottom - top + 1) continue;
        if (left < 0) left = x;
        right = x;
    }
    const int width = (right - left + 1) / 80;
    const int height = (bottom - top + 1) / 25;
    if (left < 0 || width < 4 || height < 8) return std::nullopt;
    return ScreenGrid{left, top, width, height};
}

void PrintTo(const DesktopProfile& profile, std::ostream* out) {
    *out << profile.name;
}

std::string profile_name(const ::testing::TestParamInfo<DesktopProfile>& profile) {
    return profile.param.name;
}

} // namespace morvex::terminals
