// A display of the test's own (Xvfb) with a real terminal emulator on it, typed into with
// xdotool and read back by its pixels (xwd).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processes.hpp"
#include "scratch_directory.hpp"

namespace morvex::terminals {

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A window's pixels as xwd writes them (ZPixmap, 24 or 32 bits a pixel).
class WindowImage {
  public:
    static std::optional<WindowImage> from_xwd(const std::string& bytes);
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

class XDisplay {
  public:
    // Starts Xvfb on a free display it picks itself.
    XDisplay();
    const std::string& name() const { return name_; }
    bool started() const { return !name_.empty(); }

  private:
    std::unique_ptr<BackgroundProcess> server_;
    std::string name_;
};

// A window's pixels now, or nothing where xwd cannot read it (yet).
std::optional<WindowImage> capture_window(const XDisplay& display, unsigned long window,
                                          const std::vector<std::string>& environment);

// Captures with `capture` until the check passes on an image, keeping the last one in `image`;
// the check's last answer when time runs out.
::testing::AssertionResult
wait_for_image(const std::function<std::optional<WindowImage>()>& capture,
               const std::function<::testing::AssertionResult(const WindowImage&)>& check,
               std::chrono::milliseconds timeout, std::optional<WindowImage>& image);

// A cell of the terminal's grid on the image, from 1.
struct CellBox {
    int x, y, width, height;
};

class XTerminalWindow {
  public:
    enum class Kind { xterm, rxvt_unicode };

    // The emulator on a light profile (black on white, a black cursor), `columns` by `rows`,
    // with TERM as given, running the shell command in the directory.
    XTerminalWindow(const XDisplay& display, Kind kind, const std::string& term, int columns,
                    int rows, const std::string& command, const std::filesystem::path& directory);
    bool started() const { return window_ != 0; }

    // Types the text (letters, digits, blanks) and keys by their X names ("Return").
    void type(const std::string& text);
    void key(const std::string& name);

    // Reads the window until the check passes on its pixels; its last answer when time runs out.
    ::testing::AssertionResult
    wait_for(const std::function<::testing::AssertionResult(const WindowImage&)>& check,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
    const WindowImage& image() const { return *image_; }
    CellBox cell(int column, int row) const;

  private:
    std::optional<WindowImage> capture() const;
    void xdotool(std::vector<std::string> arguments) const;

    const XDisplay& display_;
    int columns_;
    int rows_;
    e2e::ScratchDirectory scratch_;
    std::unique_ptr<BackgroundProcess> terminal_;
    unsigned long window_ = 0;
    std::optional<WindowImage> image_;
};

} // namespace morvex::terminals
