// Xvfb, the emulators' command lines, xdotool's keys and xwd's image format.
#include "x_display.hpp"

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace morvex::terminals {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs a terminal emulator on a virtual X server and reads its window back as pixels. XDisplay
// starts Xvfb and learns the display's name, which XTerminalWindow needs to launch xterm or urxvt,
// find its window and send it keys through xdotool. Images come from xwd by way of capture_window
// and are decoded by WindowImage::from_xwd, while wait_for_image repeats the capture until a check
// passes. The display must outlive its windows, since it owns the server they are shown on.
constexpr auto READ_STEP = 100ms;

// The caller must make sure that four bytes are there. The bytes 00 00 00 64 in hex give 100; the
// cast keeps bytes from 80 up from being extended with sign bits.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The mask 0xff00 gives 8. A zero mask gives 0, where the loop would otherwise never meet a set
// bit.
int shift_of(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

std::optional<WindowImage> WindowImage::from_xwd(const std::string& bytes) {
    // The header's 25 fields, each 32 bits big-endian; its size counts the window's name too.
    constexpr std::size_t FIELDS = 25;
    // With at least 100 bytes, all the field reads below stay within the string.
    if (bytes.size() < FIELDS * 4) return std::nullopt;
    std::uint32_t field[FIELDS];
    for (std::size_t i = 0; i < FIELDS; ++i) field[i] = big_endian(bytes, i * 4);
    const std::uint32_t header_size = field[0], format = field[2], width = field[4],
                        height = field[5], byte_order = field[7], bits_per_pixel = field[11],
                        bytes_per_line = field[12], red_mask = field[14], green_mask = field[15],
                        blue_mask = field[16], colour_entries = field[19];
    constexpr std::uint32_t Z_PIXMAP = 2;
    if (format != Z_PIXMAP || (bits_per_pixel != 32 && bits_per_pixel != 24)) return std::nullopt;
    // The pixels follow the header and the colour table, whose entries take 12 bytes each: a
    // header of 107 bytes and 256 colours put them at 107 + 3072 = 3179.
    const std::size_t data = header_size + colour_entries * 12;
    if (bytes.size() < data + static_cast<std::size_t>(bytes_per_line) * height)
        return std::nullopt;
    WindowImage image;
    image.width_ = static_cast<int>(width);
    image.height_ = static_cast<int>(height);
    image.pixels_.resize(static_cast<std::size_t>(width) * height);
    const std::size_t pixel_bytes = bits_per_pixel / 8;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Rows advance by bytes_per_line, not by the width, because they may be padded: five
            // pixels of 3 bytes fill 15 bytes of a 16-byte row.
            const std::size_t at = data + y * bytes_per_line + x * pixel_bytes;
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < pixel_bytes; ++i) {
                const auto byte = static_cast<unsigned char>(bytes[at + i]);
                // Byte order 0 puts the lowest byte first, so 10 20 30 00 in hex reads as
                // 0x00302010; the other order reads the same bytes as 0x10203000.
                value |= byte_order == 0
                             ? static_cast<std::uint32_t>(byte) << (8 * i)
                             : static_cast<std::uint32_t>(byte) << (8 * (pixel_bytes - 1 - i));
            }
            // Each mask picks one colour and the shift brings it down to start at bit 0:
            // 0x00302010 with a red mask of 0xff0000 gives 0x30, or 48.
            image.pixels_[y * width + x] = {
                static_cast<int>((value & red_mask) >> shift_of(red_mask)),
                static_cast<int>((value & green_mask) >> shift_of(green_mask)),
                static_cast<int>((value & blue_mask) >> shift_of(blue_mask))};
        }
    }
    return image;
}

XDisplay::XDisplay() {
    const std::string xvfb = installed("Xvfb");
    // The name is set only at the very end, after a number has been read, so a start that fails on
    // the way sets none.
    if (xvfb.empty()) return;
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
    // Xvfb writes the display it found free on descriptor 3 once it takes connections. It would
    // reset itself whenever its last client leaves (an xdotool call before the emulator is up),
    // refusing whoever connects meanwhile: it is told not to.
    server_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{xvfb, "-displayfd", "3", "-screen", "0", "1600x1000x24",
                                 "-nolisten", "tcp", "-noreset"},
        test_environment(), std::filesystem::path("/"), pipe_ends[1], 3);
    ::close(pipe_ends[1]);
    std::string number;
    pollfd watched{pipe_ends[0], POLLIN, 0};
    // The limit of ten seconds applies to each byte. The parent's write end is closed by now, so
    // if Xvfb dies the read meets the end of the pipe and the loop stops without waiting it out.
    // "99" and a newline give the name ":99".
    while (::poll(&watched, 1, 10000) > 0) {
        char byte = 0;
        if (::read(pipe_ends[0], &byte, 1) != 1 || byte == '\n') break;
        number += byte;
    }
    ::close(pipe_ends[0]);
    if (!number.empty()) name_ = ":" + number;
}

XTerminalWindow::XTerminalWindow(const XDisplay& display, Kind kind, const std::string& term,
                                 int columns, int rows, const std::string& command,
                                 const std::filesystem::path& directory)
    : display_(display), columns_(columns), rows_(rows) {
    const std::filesystem::path window_file = scratch_.path() / "window";
    // The shell inside the emulator writes down the window's id before it runs the command, as the
    // emulator passes the id only to its own child.
    const std::string wrapped = "echo $WINDOWID >'" + window_file.string() + "'; " + command;
    const std::string geometry = std::to_string(columns) + "x" + std::to_string(rows) + "+0+0";
    // The two take the same options but for the font's.
    std::vector<std::string> arguments =
        kind == Kind::xterm
            ? std::vector<std::string>{installed("xterm"), "-fa", "DejaVu Sans Mono", "-fs", "10"}
            : std::vector<std::string>{installed("urxvt"), "-fn",
                                       "xft:DejaVu Sans Mono:pixelsize=14"};
    // -e has to come last, since it takes the rest of the line as the command. The white
    // background makes any cell not painted black stand out, and leaving out the inner border and
    // scroll bar lets the grid fill the window, as cell() expects.
    arguments.insert(arguments.end(), std::initializer_list<std::string>{
                                          "-display", display.name(), "-geometry", geometry, "-tn",
                                          term, "-bg", "white", "-fg", "black", "-cr", "black",
                                          "-b", "0", "+sb", "-e", "/bin/sh", "-c", wrapped});
    terminal_ = std::make_unique<BackgroundProcess>(arguments, test_environment(), directory);
    const Clock::time_point deadline = Clock::now() + 15s;
    while (Clock::now() < deadline && terminal_->running()) {
        std::ifstream file(window_file);
        // The shell creates the file before echo fills it, so an empty file fails to give a number
        // and is tried again. The loop also ends early when the emulator has died.
        if (file >> window_) break;
        std::this_thread::sleep_for(READ_STEP);
    }
    if (window_ != 0) xdotool({"windowfocus", "--sync", std::to_string(window_)});
}

void XTerminalWindow::xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), installed("xdotool"));
    // The result is dropped, so a failed xdotool call shows only when a later wait runs out.
    run_command(arguments, test_environment({"DISPLAY=" + display_.name()}));
}

// The keys go to the focused window as typed ones: xterm ignores keys sent to a window.
void XTerminalWindow::type(const std::string& text) {
    // --sync waits for the focus to arrive, so the first keys do not go elsewhere.
    xdotool({"windowfocus", "--sync", std::to_string(window_)});
    xdotool({"type", "--delay", "20", text});
}

void XTerminalWindow::key(const std::string& name) {
    xdotool({"windowfocus", "--sync", std::to_string(window_)});
    // The name is a key symbol such as Return, which type would enter as six letters.
    xdotool({"key", name});
}

std::optional<WindowImage> capture_window(const XDisplay& display, unsigned long window,
                                          const std::vector<std::string>& environment) {
    const CommandResult shot = run_command(
        {installed("xwd"), "-silent", "-display", display.name(), "-id", std::to_string(window)},
        environment);
    // A failed capture gives no image rather than an error, and wait_for_image simply tries again.
    if (shot.status != 0) return std::nullopt;
    return WindowImage::from_xwd(shot.output);
}

::testing::AssertionResult
wait_for_image(const std::function<std::optional<WindowImage>()>& capture,
               const std::function<::testing::AssertionResult(const WindowImage&)>& check,
               std::chrono::milliseconds timeout, std::optional<WindowImage>& image) {
    const Clock::time_point deadline = Clock::now() + timeout;
    ::testing::AssertionResult last = ::testing::AssertionFailure() << "no image of the window";
    for (;;) {
        if (std::optional<WindowImage> shot = capture()) {
            // The image is stored before the check runs, because a check may call cell(), which
            // measures image_. After a timeout the last image stays there.
            image = std::move(shot);
            last = check(*image);
            if (last) return last;
        }
        // The deadline is tested after a capture, so even a zero timeout gets one try. The failure
        // returned is that of the last image checked, or the initial message if none came.
        if (Clock::now() >= deadline) return last;
        std::this_thread::sleep_for(READ_STEP);
    }
}

std::optional<WindowImage> XTerminalWindow::capture() const {
    return capture_window(display_, window_, test_environment());
}

::testing::AssertionResult XTerminalWindow::wait_for(
    const std::function<::testing::AssertionResult(const WindowImage&)>& check,
    std::chrono::milliseconds timeout) {
    return wait_for_image([this] { return capture(); }, check, timeout, image_);
}

// The grid fills the window but for a border of the same width on both sides.
CellBox XTerminalWindow::cell(int column, int row) const {
    // Needs an image from an earlier wait_for. Whole division leaves the border over: a window of
    // 804 x 504 with 80 x 25 cells gives cells of 10 x 20 and a margin of 2, so column 3, row 2
    // starts at (22, 22). The border must stay narrower in total than one pixel per column or row.
    const int width = image_->width() / columns_;
    const int height = image_->height() / rows_;
    const int left = (image_->width() - width * columns_) / 2;
    const int top = (image_->height() - height * rows_) / 2;
    return {left + (column - 1) * width, top + (row - 1) * height, width, height};
}

} // namespace morvex::terminals
