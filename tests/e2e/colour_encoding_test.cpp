// The PC's own colours on every theme: where the terminal shows direct colour or 256 colours the
// screens are drawn in the text mode's palette itself, elsewhere in the sixteen ANSI colours, and
// each encoding shows the same screens in the same colours.
#include "morvex_fixture.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

enum class Encoding { sixteen, palette, direct };

struct Terminal {
    const char* term;
    const char* colour_term; // nullptr: not set
    Encoding encoding;
};

// The code is of the encoding's kind: one of the sixteen, a fixed palette entry nearest to a PC
// colour, or exactly a PC colour's RGB; the terminal's default never.
::testing::AssertionResult sent_as(const ColourCode& code, Encoding encoding) {
    const int shown = shown_colour(code);
    bool right = false;
    switch (encoding) {
    case Encoding::sixteen:
        right = code.kind == ColourCode::indexed && code.index < 16;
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
    };
    std::vector<std::vector<std::string>> menus, help_pages;
    for (const Terminal& terminal : terminals) {
        SCOPED_TRACE(std::string(terminal.term) + " " +
                     (terminal.colour_term ? terminal.colour_term : ""));
        Launch launch{{MORVEX_BINARY}, {}, {std::string("TERM=") + terminal.term}};
        if (terminal.colour_term != nullptr)
            launch.environment.push_back(std::string("COLORTERM=") + terminal.colour_term);
        PtySession session(launch);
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

} // namespace
} // namespace morvex::e2e
