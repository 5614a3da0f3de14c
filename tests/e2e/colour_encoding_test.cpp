// The PC's own colours on every theme: where the terminal shows direct colour, 256 colours or 88
// the screens are drawn in the text mode's palette itself or its nearest entries, elsewhere in
// the sixteen ANSI colours, and each encoding shows the same screens in the same colours.
#include "morvex_fixture.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

enum class Encoding { sixteen, cube88, palette, direct };

struct Terminal {
    const char* term;
    const char* colour_term; // nullptr: not set
    Encoding encoding;
    bool in_gnu_screen = false; // STY set, as GNU screen sets it in its windows
};

Launch launch_in(const Terminal& terminal) {
    Launch launch{{MORVEX_BINARY}, {}, {std::string("TERM=") + terminal.term}};
    if (terminal.colour_term != nullptr)
        launch.environment.push_back(std::string("COLORTERM=") + terminal.colour_term);
    if (terminal.in_gnu_screen) launch.environment.push_back("STY=4242.pts-0.school");
    return launch;
}

// The code is of the encoding's kind: one of the sixteen, a fixed palette entry nearest to a PC
// colour, or exactly a PC colour's RGB; the terminal's default never.
::testing::AssertionResult sent_as(const ColourCode& code, Encoding encoding) {
    const int shown = shown_colour(code);
    bool right = false;
    switch (encoding) {
    case Encoding::sixteen:
        right = code.kind == ColourCode::indexed && code.index < 16;
        break;
    case Encoding::cube88:
        right =
            code.kind == ColourCode::indexed && code.index >= 16 && code.index < 88 && shown < 16;
        break;
    case Encoding::palette:
        right = code.kind == ColourCode::indexed && code.index >= 16 && shown < 16;
        break;
    case Encoding::direct:
        right = code.kind == ColourCode::rgb && shown >= 0;
        break;
    }
    if (right) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "kind " << code.kind << ", index " << code.index << ", RGB " << code.red << ","
           << code.green << "," << code.blue;
}

::testing::AssertionResult every_cell_sent_as(const Screen& screen, Encoding encoding) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const CellView cell = screen.cell(column, row);
            if (auto background = sent_as(cell.bg_code, encoding); !background || cell.bg != 0)
                return ::testing::AssertionFailure()
                       << "background at column " << column << ", row " << row << ": "
                       << background.message();
            if (cell.text == " ") continue;
            if (auto foreground = sent_as(cell.fg_code, encoding); !foreground)
                return ::testing::AssertionFailure()
                       << "foreground at column " << column << ", row " << row << ": "
                       << foreground.message();
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ColourEncodingTest, EachTerminalGetsTheScreensInItsEncodingAndTheSameColours) {
    const Terminal terminals[] = {
        {"xterm-16color", nullptr, Encoding::sixteen},
        {"xterm-256color", nullptr, Encoding::palette},
        {"rxvt-unicode-256color", nullptr, Encoding::palette},
        {"xterm-256color", "truecolor", Encoding::direct},
        {"xterm-256color", "24bit", Encoding::direct},
        {"alacritty", "truecolor", Encoding::direct},
        {"xterm-direct", nullptr, Encoding::direct},
        {"screen-256color", "truecolor", Encoding::palette},
        // libvterm answers for no palette entry: the 88 colours rxvt-unicode's entry names.
        {"rxvt-unicode", nullptr, Encoding::cube88},
        // GNU screen's own entry in a terminal that announced direct colour or rxvt-unicode:
        // screen passes the 256-colour palette on, translated to what that terminal has.
        {"screen", "truecolor", Encoding::palette, true},
        {"screen", "rxvt-xpm", Encoding::palette, true},
    };
    std::vector<std::vector<std::string>> menus, help_pages;
    for (const Terminal& terminal : terminals) {
        SCOPED_TRACE(std::string(terminal.term) + " " +
                     (terminal.colour_term ? terminal.colour_term : ""));
        PtySession session(launch_in(terminal));
        ASSERT_TRUE(session.wait_for(menu_shown()));
        EXPECT_TRUE(every_cell_sent_as(session.screen(), terminal.encoding));
        menus.push_back(frame_of(session.screen()));
        session.send("n");
        ASSERT_TRUE(session.wait_for(help_shown()));
        EXPECT_TRUE(every_cell_sent_as(session.screen(), terminal.encoding));
        help_pages.push_back(frame_of(session.screen()));
        session.send(" k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    }
    for (std::size_t i = 1; i < menus.size(); ++i) {
        EXPECT_EQ(menus[i], menus[0]) << terminals[i].term;
        EXPECT_EQ(help_pages[i], help_pages[0]) << terminals[i].term;
    }
}

// Debian's rxvt-unicode has xterm's 256 colours behind its 88-colour entry and answers for
// entry 88: from the answer on, the frames are in the 256-colour palette, the first one too.
TEST(ColourEncodingTest, AnAnswerForPaletteEntry88RepaintsTheScreenInThe256Colours) {
    PtySession session(launch_in({"rxvt-unicode", nullptr, Encoding::cube88}));
    ASSERT_TRUE(session.wait_for(menu_shown()));
    EXPECT_TRUE(every_cell_sent_as(session.screen(), Encoding::cube88));
    const std::vector<std::string> menu = frame_of(session.screen());
    session.send("\x1b]4;88;rgb:8787/0000/0000\x07");
    ASSERT_TRUE(session.wait_for([](const Screen& screen) {
        return every_cell_sent_as(screen, Encoding::palette);
    })) << session.screen().dump();
    EXPECT_EQ(frame_of(session.screen()), menu);
    session.send("n");
    ASSERT_TRUE(session.wait_for(help_shown()));
    EXPECT_TRUE(every_cell_sent_as(session.screen(), Encoding::palette));
    session.send(" k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
}

} // namespace
} // namespace morvex::e2e
