// xterm and rxvt-unicode under Xvfb on a light profile, read back by their pixels beside libvterm:
// every blank of the window black (after blinking text too, which rxvt-unicode would draw as a
// bright background), the text in the PC's own colours, the cursor light on the black screen
// and the terminal's own cursor back once the run has ended; xterm as TERM=xterm too, and at its
// default 80 x 24, which it keeps whatever the program asks; and GNU screen in both as Debian runs
// it (altscreen off).
#include <algorithm>

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

#include "console/pc_colour.hpp"
#include "main_scenario.hpp"
#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/expected_screens.hpp"
#include "x_display.hpp"

namespace morvex::terminals {
namespace {

using Kind = XTerminalWindow::Kind;

struct Emulator {
    const char* name;
    Kind kind;
    const char* term;
    // Drawn in the 256-colour palette; otherwise in the sixteen, where rxvt-unicode draws blink
    // as a bright background (on the palette's black it has none to brighten).
    bool palette;
    // The program runs in a GNU screen in the emulator, with this TERM, which its reference on
    // libvterm gets too, with STY.
    const char* screen_term = nullptr;
    // The entry the reference is given where libvterm would not answer as the emulator does.
    const char* reference_term = nullptr;
    // COLORTERM as a desktop session may have exported it to xterm, which sets none itself.
    const char* colour_term = nullptr;
};

// The program's environment where the emulator starts it: xterm announces itself in
// XTERM_VERSION, rxvt-unicode in COLORTERM, and GNU screen passes both on.
std::vector<std::string> program_environment(const Emulator& emulator) {
    const char* term = emulator.reference_term ? emulator.reference_term
                       : emulator.screen_term  ? emulator.screen_term
                                               : emulator.term;
    std::vector<std::string> environment = {std::string("TERM=") + term};
    if (emulator.kind == Kind::xterm) environment.push_back("XTERM_VERSION=XTerm(379)");
    if (emulator.kind == Kind::rxvt_unicode) environment.push_back("COLORTERM=rxvt-xpm");
    if (emulator.colour_term != nullptr)
        environment.push_back(std::string("COLORTERM=") + emulator.colour_term);
    if (emulator.screen_term != nullptr) environment.push_back("STY=4242.pts-0.school");
    return environment;
}

void PrintTo(const Emulator& emulator, std::ostream* out) {
    *out << emulator.name;
}

constexpr int COLUMNS = 100; // larger than the screen: the cells outside it are looked at too
constexpr int ROWS = 30;

// The fixed entries of the 256-colour palette, the same on every terminal.
Rgb palette_rgb(int index) {
    if (index >= 232) {
        const int level = 8 + 10 * (index - 232);
        return {level, level, level};
    }
    const int levels[] = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return {levels[cube / 36], levels[cube / 6 % 6], levels[cube % 6]};
}

// The program's light grey cursor, or the profile's white.
bool light(const Rgb& colour) {
    return colour.red >= 0xA0 && colour.green >= 0xA0 && colour.blue >= 0xA0;
}

bool white(const Rgb& colour) {
    return colour == Rgb{255, 255, 255};
}

bool grey(const Rgb& colour) {
    return colour == Rgb{0xAA, 0xAA, 0xAA};
}

bool dark(const Rgb& colour) {
    return colour.red < 0x40 && colour.green < 0x40 && colour.blue < 0x40;
}

// The cell's middle and its corners one pixel in: a background, or a bar over the whole cell.
std::vector<Rgb> background_samples(const WindowImage& image, const CellBox& box) {
    const int right = box.x + box.width - 2;
    const int bottom = box.y + box.height - 2;
    return {image.at(box.x + box.width / 2, box.y + box.height / 2), image.at(box.x + 1, box.y + 1),
            image.at(right, box.y + 1), image.at(box.x + 1, bottom), image.at(right, bottom)};
}

int pixels_where(const WindowImage& image, const CellBox& box, bool (*test)(const Rgb&)) {
    int count = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (test(image.at(x, y))) ++count;
    return count;
}

// A glyph smoothed over black shows its colour scaled down at its edges: the cell's brightest
// pixel is the colour, or a fair part of it, channel by channel.
bool shows_colour(const WindowImage& image, const CellBox& box, const Rgb& colour) {
    Rgb brightest;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            const Rgb pixel = image.at(x, y);
            if (pixel.red + pixel.green + pixel.blue >
                brightest.red + brightest.green + brightest.blue)
                brightest = pixel;
        }
    }
    const double part = static_cast<double>(brightest.red + brightest.green + brightest.blue) /
                        (colour.red + colour.green + colour.blue);
    if (part < 0.3) return false;
    auto close = [part](int shown, int full) { return std::abs(shown - part * full) <= 32; };
    return close(brightest.red, colour.red) && close(brightest.green, colour.green) &&
           close(brightest.blue, colour.blue);
}

// The colour the program chose for a cell's text, where it did not leave it to the theme: an
// entry of the fixed palette, or RGB.
std::optional<Rgb> chosen_colour(const e2e::ColourCode& code) {
    if (code.kind == e2e::ColourCode::rgb) return Rgb{code.red, code.green, code.blue};
    if (code.kind == e2e::ColourCode::indexed && code.index >= 16) return palette_rgb(code.index);
    return std::nullopt;
}

// The first text cell the reference shows in the PC colour.
e2e::CellView text_in(const e2e::Screen& reference, int pc_colour, e2e::CursorView& place) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const e2e::CellView cell = reference.cell(column, row);
            if (cell.text == " " || cell.fg != e2e::ansi_of_pc(pc_colour)) continue;
            place = {column, row};
            return cell;
        }
    }
    ADD_FAILURE() << "no text in PC colour " << pc_colour << reference.dump();
    return {};
}

// Every cell as libvterm shows it: blanks black all over, steady text with its colour's
// pixels; the window outside the screen black; the cursor's cell is looked at apart.
::testing::AssertionResult shows(const WindowImage& image, const XTerminalWindow& window,
                                 const e2e::Screen& reference, int columns = COLUMNS,
                                 int rows = ROWS) {
    std::ostringstream wrong;
    int faults = 0;
    const e2e::CursorView cursor = reference.cursor();
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (column == cursor.column && row == cursor.row) continue;
            const bool inside = column <= 80 && row <= reference.rows();
            const e2e::CellView cell =
                inside ? reference.cell(column, row)
                       : e2e::CellView{" ", -1, -1, {}, {}, false, false, false};
            const CellBox box = window.cell(column, row);
            std::string fault;
            if (cell.text == " ") {
                for (const Rgb& sample : background_samples(image, box))
                    if (sample != Rgb{0, 0, 0})
                        fault = "a blank not black (" + std::to_string(sample.red) + "," +
                                std::to_string(sample.green) + "," + std::to_string(sample.blue) +
                                ")";
            } else if (const std::optional<Rgb> colour = chosen_colour(cell.fg_code);
                       !cell.blink && colour && !shows_colour(image, box, *colour)) {
                fault = "\"" + cell.text + "\" not in " + std::to_string(colour->red) + "," +
                        std::to_string(colour->green) + "," + std::to_string(colour->blue);
            }
            if (!fault.empty() && ++faults <= 8)
                wrong << " (" << column << ", " << row << ") " << fault << ";";
        }
    }
    if (faults == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults << " cells wrong:" << wrong.str();
}

class XTerminalTest : public ::testing::TestWithParam<Emulator> {
  protected:
    void SetUp() override {
        const char* emulator = GetParam().kind == Kind::xterm ? "xterm" : "urxvt";
        const char* multiplexer = GetParam().screen_term != nullptr ? "screen" : "Xvfb";
        for (const char* program : {"Xvfb", "xdotool", "xwd", emulator, multiplexer})
            if (installed(program).empty())
                GTEST_SKIP() << program << " is not installed; scripts/install-deps installs it";
        ASSERT_TRUE(display_.started()) << "Xvfb did not start";
        write_scenario_dictionaries(reference_directory_.path());
        write_scenario_dictionaries(directory_.path());
    }

    std::string program_kept_open() const {
        const std::string command =
            "'" + std::string(MORVEX_BINARY) + "'; echo $? >'" + status_.string() + "'; exec cat";
        if (GetParam().screen_term == nullptr) return command;
        return in_gnu_screen(command);
    }

    // Debian's screen keeps altscreen off; without autodetach off it would outlive the window,
    // and without deflogin off tell on its message line that it cannot write utmp. Its windows'
    // TERM is set as screen would pick it, or as a screenrc may choose its own entry.
    std::string in_gnu_screen(const std::string& command) const {
        const char* colour_term = GetParam().colour_term;
        const std::filesystem::path script = directory_.path() / "run.sh";
        const std::filesystem::path configuration = directory_.path() / "screenrc";
        const std::filesystem::path sockets = directory_.path() / "screens";
        std::ofstream(script) << command << "\n";
        std::ofstream(configuration)
            << "startup_message off\nautodetach off\ndeflogin off\naltscreen off\nterm "
            << GetParam().screen_term << "\n";
        std::filesystem::create_directory(sockets);
        std::filesystem::permissions(sockets, std::filesystem::perms::owner_all);
        return (colour_term != nullptr ? std::string("COLORTERM=") + colour_term + " " : "") +
               "SCREENDIR='" + sockets.string() + "' SYSSCREENRC=/dev/null exec '" +
               installed("screen") + "' -c '" + configuration.string() + "' /bin/sh '" +
               script.string() + "'";
    }

    XDisplay display_;
    e2e::ScratchDirectory reference_directory_;
    e2e::ScratchDirectory directory_;
    const std::filesystem::path status_ = directory_.path() / "status";
};

TEST_P(XTerminalTest, TheScreensShowOnBlackWithALightCursorAndTheTerminalGetsItsOwnBack) {
    EmulatedTerminal reference(reference_directory_.path(), program_environment(GetParam()));
    XTerminalWindow window(display_, GetParam().kind, GetParam().term, COLUMNS, ROWS,
                           program_kept_open(), directory_.path());
    ASSERT_TRUE(window.started()) << "the emulator did not open its window";
    auto shown_as_reference = [&](const WindowImage& image) {
        return shows(image, window, reference.screen());
    };

    ASSERT_TRUE(reference.wait_for(e2e::menu_shown()));
    ASSERT_TRUE(window.wait_for(shown_as_reference)) << "the first menu";
    if (GetParam().palette) {
        // The menu's light green is the PC's, not a theme's pure green.
        e2e::CursorView place;
        const e2e::CellView cell = text_in(reference.screen(), LIGHT_GREEN, place);
        const std::optional<Rgb> colour = chosen_colour(cell.fg_code);
        ASSERT_TRUE(colour) << "left to the theme";
        const CellBox green = window.cell(place.column, place.row);
        EXPECT_TRUE(shows_colour(window.image(), green, *colour));
        EXPECT_FALSE(shows_colour(window.image(), green, Rgb{0, 255, 0}));
    }
    // The profile's cursor is black, which the black screen would hide. GNU screen's entries
    // name no cursor colour, so there it is left alone.
    const CellBox cursor =
        window.cell(reference.screen().cursor().column, reference.screen().cursor().row);
    if (GetParam().screen_term == nullptr) {
        EXPECT_GE(pixels_where(window.image(), cursor, light), cursor.height)
            << "the cursor is not light on the black screen";
    }

    // A listing through its pauses: its closing prompt blinks in light green, with blanks in
    // the same colour after it, over rows that held entries.
    reference.send("sverbs\r  ");
    window.type("sverbs");
    window.key("Return");
    window.type("  ");
    ASSERT_TRUE(reference.wait_for(e2e::listing_footer_shown()));
    ASSERT_TRUE(window.wait_for(shown_as_reference)) << "the listing's end";
    const int footer_row = reference.screen().cursor().row - 1;
    // rxvt-unicode would draw SGR 5 as a bright background: the program blinks it there itself.
    const Rgb behind_prompt = background_samples(window.image(), window.cell(30, footer_row))[1];
    EXPECT_EQ(behind_prompt, (Rgb{0, 0, 0}));
    if (GetParam().palette) {
        // The heading's light blue is the PC's, not a theme's pure blue.
        int heading_row = 0;
        for (int row = 1; row <= 25; ++row)
            if (reference.screen().text(16, row, 9) == "Base form") heading_row = row;
        ASSERT_NE(heading_row, 0) << reference.screen().dump();
        const CellBox heading = window.cell(16, heading_row);
        EXPECT_TRUE(shows_colour(window.image(), heading, palette_rgb(63)));
        EXPECT_FALSE(shows_colour(window.image(), heading, Rgb{0, 0, 255}));
    }

    reference.send("\r");
    window.key("Return");
    ASSERT_TRUE(reference.wait_for(e2e::menu_shown()));
    ASSERT_TRUE(window.wait_for(shown_as_reference)) << "the menu after the listing";

    window.type("k");
    ASSERT_TRUE(window.wait_for([this](const WindowImage&) {
        return std::filesystem::exists(status_) && std::filesystem::file_size(status_) > 0
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "the run did not end";
    }));
    std::string exit_status;
    std::ifstream(status_) >> exit_status;
    EXPECT_EQ(exit_status, "0");
    // Below the frame the shell has the profile's white, and the cursor there is the profile's
    // black again. rxvt-unicode 9.30 takes no reset (OSC 112) and answers no colour query, so
    // it keeps the light grey one, still seen on white.
    ASSERT_TRUE(window.wait_for([&](const WindowImage& image) {
        const CellBox below = window.cell(1, 25);
        const CellBox cursor_cell = window.cell(1, 24);
        if (pixels_where(image, below, white) != below.width * below.height)
            return ::testing::AssertionFailure() << "the row below the cursor is not white";
        const bool kept_light =
            GetParam().kind == Kind::rxvt_unicode && GetParam().screen_term == nullptr;
        if (pixels_where(image, cursor_cell, kept_light ? grey : dark) < cursor_cell.height)
            return ::testing::AssertionFailure()
                   << "the cursor is not " << (kept_light ? "light grey" : "the terminal's black");
        return ::testing::AssertionSuccess();
    }));
}

// Debian's xterm opens at 80 x 24 and refuses the request to grow (its allowWindowOps is off):
// the screens run there through a view of 24 rows, cell for cell as libvterm kept at that size
// shows them, from the menu through a drill with both verdicts, a listing's pauses and back, and
// the run ends with status 0.
TEST(XtermAtItsDefaultSizeTest, TheScreensRunThroughAViewOf24Rows) {
    for (const char* program : {"Xvfb", "xdotool", "xwd", "xterm"})
        if (installed(program).empty())
            GTEST_SKIP() << program << " is not installed; scripts/install-deps installs it";
    XDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";
    e2e::ScratchDirectory reference_directory, directory;
    write_scenario_dictionaries(reference_directory.path());
    write_scenario_dictionaries(directory.path());
    const std::filesystem::path status = directory.path() / "status";
    // As xterm runs it, telling itself in XTERM_VERSION: the palette's colours are looked at too.
    EmulatedTerminal reference(reference_directory.path(),
                               {"TERM=xterm", "XTERM_VERSION=XTerm(379)"}, 24);
    XTerminalWindow window(display, Kind::xterm, "xterm", 80, 24,
                           "'" + std::string(MORVEX_BINARY) + "'; echo $? >'" + status.string() +
                               "'; exec cat",
                           directory.path());
    ASSERT_TRUE(window.started()) << "xterm did not open its window";
    const struct {
        const char* name;
        std::string keys;
        e2e::Condition shown; // on the 24 rows
    } steps[] = {
        {"the first menu", "", e2e::menu_shown()},
        {"the drill's name prompt, the screen's last row", "b",
         e2e::text_at(1, 24, "Zadej název slovníku")},
        {"a question", "go\r", e2e::cursor_at(24, 15)},
        {"a right answer", "jít\rwent\rgone\r", e2e::shown_in_some_row(36, "DOBŘE")},
        {"the next question", " ", e2e::cursor_at(24, 15)},
        {"a wrong answer", "x\rx\rx\r", e2e::shown_in_some_row(34, "ŠPATNĚ  !!!")},
        {"the menu after the drill", "m", e2e::menu_shown()},
        {"the listing's first pause", "sverbs\r", e2e::shown_in_some_row(1, testing::PAUSE_ROW)},
        {"the listing's end", "  ", e2e::listing_footer_shown()},
        {"the menu after the listing", "\r", e2e::menu_shown()},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        reference.send(step.keys);
        // Typed a line at a time, each Enter as its key.
        for (std::size_t from = 0; from < step.keys.size();) {
            const std::size_t end = std::min(step.keys.find('\r', from), step.keys.size());
            if (end > from) window.type(step.keys.substr(from, end - from));
            if (end < step.keys.size()) window.key("Return");
            from = end + 1;
        }
        ASSERT_TRUE(reference.wait_for(step.shown));
        ASSERT_TRUE(window.wait_for([&](const WindowImage& image) {
            return shows(image, window, reference.screen(), 80, 24);
        }));
    }
    window.type("k");
    ASSERT_TRUE(window.wait_for([&status](const WindowImage&) {
        return std::filesystem::exists(status) && std::filesystem::file_size(status) > 0
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "the run did not end";
    }));
    std::string exit_status;
    std::ifstream(status) >> exit_status;
    EXPECT_EQ(exit_status, "0");
}

INSTANTIATE_TEST_SUITE_P(
    Emulators, XTerminalTest,
    ::testing::Values(Emulator{"xterm", Kind::xterm, "xterm-256color", true},
                      // As Debian starts it: an entry of 8 colours, though
                      // xterm shows the PC's own through XTERM_VERSION.
                      Emulator{"xterm_as_debian_starts_it", Kind::xterm, "xterm", true},
                      Emulator{"rxvt_unicode_256", Kind::rxvt_unicode, "rxvt-unicode-256color",
                               true},
                      // Debian's urxvt has xterm's 256 colours behind its 88-colour entry and
                      // answers for entry 88, which libvterm does not.
                      Emulator{"rxvt_unicode_88", Kind::rxvt_unicode, "rxvt-unicode", true, nullptr,
                               "rxvt-unicode-256color"},
                      // screen names xterm's entry to the program, 256 colours.
                      Emulator{"gnu_screen_in_xterm", Kind::xterm, "xterm-256color", true,
                               "screen.xterm-256color"},
                      // screen's own entry, 8 colours, and COLORTERM passed on from a
                      // terminal announcing direct colour.
                      Emulator{"gnu_screen_as_screen_in_xterm", Kind::xterm, "xterm-256color", true,
                               "screen", nullptr, "truecolor"},
                      // screen's own entry, and urxvt's COLORTERM passed on.
                      Emulator{"gnu_screen_in_rxvt_unicode", Kind::rxvt_unicode,
                               "rxvt-unicode-256color", true, "screen"}),
    [](const ::testing::TestParamInfo<Emulator>& emulator) {
        return std::string(emulator.param.name);
    });

} // namespace
} // namespace morvex::terminals
