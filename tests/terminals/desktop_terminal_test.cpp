// GNOME Terminal, Konsole, alacritty and kitty in their default and a light profile, each step
// held to libvterm's frame: the wheel over the menu reaching the program as no keys, the cursor
// seen at a name prompt and in a drill's answer, the verdict's blinking cells changing, and the
// history after a run (with a resize in it) holding the shell's lines and one frame only, and on a
// light profile its own dark cursor back after the run; from a fresh window the history holding
// the frame alone.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

#include "desktop_terminal.hpp"
#include "main_scenario.hpp"
#include "morvex_fixture.hpp"
#include "record_screens.hpp"

namespace morvex::terminals {
namespace {

using namespace std::chrono_literals;
using Kind = DesktopTerminal::Kind;

using Profile = DesktopProfile;

constexpr int SHELL_LINES = 40;

bool same_cell(const WindowImage& one, const WindowImage& other, const CellBox& box) {
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (!(one.at(x, y) == other.at(x, y))) return false;
    return true;
}

// The cursor stands on a blank, whose background is black: something of the cell not black.
::testing::AssertionResult cursor_seen(const WindowImage& image, const e2e::Screen& reference) {
    const std::optional<ScreenGrid> grid = find_screen(image);
    if (!grid) return ::testing::AssertionFailure() << "the program's screen is not shown";
    const e2e::CursorView cursor = reference.cursor();
    // A hollow cursor (the window unfocused, with no window manager) is drawn on the cell's
    // edge, which may fall a pixel outside the box found.
    const CellBox box = grid->cell(cursor.column, cursor.row);
    int lit = 0;
    for (int y = std::max(box.y - 1, 0); y <= std::min(box.y + box.height, image.height() - 1); ++y)
        for (int x = std::max(box.x - 1, 0); x <= std::min(box.x + box.width, image.width() - 1);
             ++x)
            lit += !(image.at(x, y) == Rgb{0, 0, 0});
    if (lit >= box.width) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the cursor's cell (" << cursor.column << ", " << cursor.row << ") is black";
}

// The cells of the program's screen that differ between two images, the cursor's left out
// since it may blink.
int cells_changed(const WindowImage& one, const WindowImage& other, const e2e::CursorView& cursor) {
    const std::optional<ScreenGrid> grid = find_screen(one);
    if (!grid) return -1;
    int changed = 0;
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if ((column != cursor.column || row != cursor.row) &&
                !same_cell(one, other, grid->cell(column, row)))
                ++changed;
    return changed;
}

// After the run the cursor stands in the first column of the shell's row below the last frame
// (cells the size they had during the run): on a light profile it is the profile's own dark one
// again, not the program's light grey.
::testing::AssertionResult profile_cursor_below_frame(const WindowImage& image,
                                                      const ScreenGrid& during) {
    int below = image.height();
    while (below > 0 && !mostly_black_row(image, below - 1)) --below;
    if (below == 0 || below + during.cell_height > image.height())
        return ::testing::AssertionFailure() << "no row below the last frame";
    int dark = 0, light_grey = 0;
    for (int y = below; y < below + during.cell_height; ++y)
        for (int x = during.left; x < during.left + during.cell_width; ++x) {
            const Rgb pixel = image.at(x, y);
            dark += pixel.red < 100 && pixel.green < 100 && pixel.blue < 100;
            light_grey += std::abs(pixel.red - 0xaa) < 24 && std::abs(pixel.green - 0xaa) < 24 &&
                          std::abs(pixel.blue - 0xaa) < 24;
        }
    if (dark >= during.cell_height && light_grey < during.cell_height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the cursor below the frame has " << dark
                                         << " dark and " << light_grey << " light grey pixels";
}

class DesktopTerminalTest : public ::testing::TestWithParam<Profile> {
  protected:
    void SetUp() override {
        if (const std::string missing = DesktopTerminal::missing_program(GetParam().kind);
            !missing.empty())
            GTEST_SKIP() << missing << " is not installed; scripts/install-deps installs it";
        ASSERT_TRUE(display_.started()) << "Xvfb did not start";
        write_scenario_dictionaries(reference_directory_.path());
        write_scenario_dictionaries(directory_.path());
    }

    // A page and more of the shell's own lines before the run, then the terminal kept open.
    std::string command() const {
        return "i=1; while [ $i -le " + std::to_string(SHELL_LINES) +
               " ]; do echo \"shell line $i\"; i=$((i+1)); done; '" + MORVEX_BINARY +
               "'; echo $? >'" + status_.string() + "'; exec cat";
    }

    ::testing::AssertionResult ended() const {
        if (std::filesystem::exists(status_) && std::filesystem::file_size(status_) > 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the run did not end";
    }

    XDisplay display_;
    e2e::ScratchDirectory reference_directory_;
    e2e::ScratchDirectory directory_;
    const std::filesystem::path status_ = directory_.path() / "status";
};

TEST_P(DesktopTerminalTest, TheWheelIsHarmlessTheCursorSeenBlinkDrawnAndTheHistoryClean) {
    EmulatedTerminal reference(reference_directory_.path());
    DesktopTerminal window(display_, GetParam().kind, GetParam().light, command(),
                           directory_.path());
    ASSERT_TRUE(window.started()) << "the emulator did not open its window";
    ASSERT_TRUE(reference.wait_for(e2e::menu_shown()));
    auto cursor_on_reference = [&](const WindowImage& image) {
        return cursor_seen(image, reference.screen());
    };
    auto expect_cursor = [&](const char* where) {
        EXPECT_TRUE(window.wait_for(cursor_on_reference)) << where;
    };
    ASSERT_TRUE(window.wait_for([](const WindowImage& image) {
        return find_screen(image) ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << "no screen shown";
    })) << "the first menu";
    expect_cursor("at the first menu");

    // Arrow keys would be menu letters here (Up "H", Down "P"): the menu must stay as it was.
    // Konsole shows the window's size over it for a while after it opens, and a focused
    // cursor is drawn otherwise: both go first.
    const e2e::CursorView cursor = reference.screen().cursor();
    window.focus();
    auto still = [&](const WindowImage& image) {
        std::this_thread::sleep_for(1500ms);
        const std::optional<WindowImage> next = window.capture();
        const int changed = next ? cells_changed(image, *next, cursor) : -1;
        if (changed == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << changed << " cells changed in 1.5 s";
    };
    ASSERT_TRUE(window.wait_for(still)) << "the menu never stood still";
    const WindowImage before = window.image();
    window.wheel(4, 5);
    window.wheel(5, 5);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(cells_changed(before, *window.capture(), cursor), 0)
        << "cells changed after the wheel over the menu";

    reference.send("b");
    window.type("b");
    ASSERT_TRUE(reference.wait_for(e2e::text_at(1, 25, "Zadej název slovníku")));
    expect_cursor("at the drill's name prompt");
    reference.send("go\r");
    window.type("go");
    window.key("Return");
    ASSERT_TRUE(reference.wait_for(e2e::cursor_at(24, 15)));
    expect_cursor("in the drill's answer");

    // The wrong verdict blinks, drawn by the program where the terminal does not blink it.
    reference.send("x\rx\rx\r");
    for (int i = 0; i < 3; ++i) {
        window.type("x");
        window.key("Return");
    }
    ASSERT_TRUE(reference.wait_for(e2e::shown_in_some_row(34, "ŠPATNĚ  !!!")));
    int blink_row = 0, blink_column = 0;
    for (int row = 1; row <= 25 && blink_row == 0; ++row)
        for (int column = 1; column <= 80 && blink_row == 0; ++column)
            if (reference.screen().cell(column, row).blink &&
                reference.screen().cell(column, row).text != " ")
                blink_row = row, blink_column = column;
    ASSERT_NE(blink_row, 0) << reference.screen().dump();
    std::this_thread::sleep_for(500ms); // the verdict drawn
    const WindowImage first = *window.capture();
    const CellBox blinking = find_screen(first)->cell(blink_column, blink_row);
    const auto since = std::chrono::steady_clock::now();
    bool blinked = false;
    while (!blinked && std::chrono::steady_clock::now() - since < 600ms)
        if (std::optional<WindowImage> next = window.capture())
            blinked = !same_cell(first, *next, blinking);
    EXPECT_TRUE(blinked) << "the verdict's cell (" << blink_column << ", " << blink_row
                         << ") stood still for 0.6 s";

    // Back to the menu, a resize there and back, and the end key.
    reference.send("m");
    window.type("m");
    ASSERT_TRUE(reference.wait_for(e2e::menu_shown()));
    const WindowImage menu = *window.capture();
    window.resize_pixels(menu.width() + 160, menu.height() + 120);
    std::this_thread::sleep_for(700ms);
    window.resize_pixels(menu.width(), menu.height());
    std::this_thread::sleep_for(700ms);
    window.type("k");
    ASSERT_TRUE(window.wait_for([this](const WindowImage&) { return ended(); }));
    std::string exit_status;
    std::ifstream(status_) >> exit_status;
    EXPECT_EQ(exit_status, "0");
    if (GetParam().light) {
        const ScreenGrid during = *find_screen(menu);
        EXPECT_TRUE(window.wait_for([&](const WindowImage& image) {
            return profile_cursor_below_frame(image, during);
        })) << "the cursor's colour after the run";
    }

    const std::optional<std::string> history = window.history();
    if (!history) {
        std::cout << "[ NOTE     ] " << GetParam().name
                  << " gives a program no way to read its history\n";
        return;
    }
    // The shell's last page, then the one frame: no blank page and no copy of a frame.
    std::istringstream lines(*history);
    std::string line;
    int last_shell_line = -1, first_frame_line = -1, frames = 0, number = 0;
    const std::string frame_mark = longest_row(reference.screen());
    for (; std::getline(lines, line); ++number) {
        if (line.rfind("shell line " + std::to_string(SHELL_LINES), 0) == 0)
            last_shell_line = number;
        if (line.find(frame_mark) != std::string::npos) {
            if (first_frame_line < 0) first_frame_line = number;
            ++frames;
        }
    }
    // The first line shows the text read reaches back to the history's start.
    for (const int shell_line : {1, 17})
        EXPECT_NE(history->find("shell line " + std::to_string(shell_line) + "\n"),
                  std::string::npos)
            << *history;
    ASSERT_GE(last_shell_line, 0) << *history;
    EXPECT_GT(first_frame_line, last_shell_line) << *history;
    EXPECT_LE(first_frame_line - last_shell_line, 2) << "blank lines before the frame\n"
                                                     << *history;
    EXPECT_EQ(frames, 1) << *history;
}

// From a fresh window, the program its first command: after the run the history holds the last
// frame from its first row on, no blank line before it and no second copy.
class FreshWindowTest : public DesktopTerminalTest {};

TEST_P(FreshWindowTest, TheHistoryHoldsTheLastFrameAlone) {
    EmulatedTerminal reference(reference_directory_.path());
    DesktopTerminal window(display_, GetParam().kind, GetParam().light,
                           "'" + std::string(MORVEX_BINARY) + "'; echo $? >'" + status_.string() +
                               "'; exec cat",
                           directory_.path());
    ASSERT_TRUE(window.started()) << "the emulator did not open its window";
    ASSERT_TRUE(reference.wait_for(e2e::menu_shown()));
    ASSERT_TRUE(window.wait_for([](const WindowImage& image) {
        return find_screen(image) ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << "no screen shown";
    })) << "the first menu";
    window.type("k");
    ASSERT_TRUE(window.wait_for([this](const WindowImage&) { return ended(); }));
    const std::optional<std::string> history = window.history();
    if (!history) {
        std::cout << "[ NOTE     ] " << GetParam().name
                  << " gives a program no way to read its history\n";
        return;
    }
    std::string first_row = reference.screen().text(1, 1, 80);
    first_row.erase(first_row.find_last_not_of(' ') + 1);
    std::string first_line = history->substr(0, history->find('\n'));
    first_line.erase(first_line.find_last_not_of(' ') + 1);
    EXPECT_EQ(first_line, first_row) << *history;
    const std::string frame_mark = longest_row(reference.screen());
    std::size_t frames = 0;
    for (std::size_t at = history->find(frame_mark); at != std::string::npos;
         at = history->find(frame_mark, at + 1))
        ++frames;
    EXPECT_EQ(frames, 1u) << *history;
}

INSTANTIATE_TEST_SUITE_P(Profiles, DesktopTerminalTest, ::testing::ValuesIn(DESKTOP_PROFILES),
                         profile_name);

// The profile's colours do not touch the history: the default profiles alone.
INSTANTIATE_TEST_SUITE_P(Profiles, FreshWindowTest,
                         ::testing::Values(Profile{"gnome_terminal", Kind::gnome_terminal, false},
                                           Profile{"konsole", Kind::konsole, false},
                                           Profile{"alacritty", Kind::alacritty, false},
                                           Profile{"kitty", Kind::kitty, false}),
                         profile_name);

} // namespace
} // namespace morvex::terminals
