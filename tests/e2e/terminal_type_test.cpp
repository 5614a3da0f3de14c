// Terminals of other kinds: without colours, with eight, without blinking; and terminal types the
// program cannot drive, which it names on stderr and refuses without touching the terminal.
#include <algorithm>

#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

struct TerminalType {
    const char* term;
    int colours; // 0 for none
    bool blink;
    const char* variable = nullptr; // another of the environment's, where one is set
};

// What a cell written in the PC colour shows: the colour where the terminal has it, bright colours
// in bold where it has eight, blinking where it blinks.
::testing::AssertionResult shows_pc_colour(const CellView& cell, int pc_colour,
                                           const TerminalType& type) {
    const int fg = type.colours >= 8 ? ansi_of_pc(pc_colour & 7) : DEFAULT_COLOUR;
    const bool bold = (pc_colour & 8) != 0;
    const bool blink = type.blink && (pc_colour & 128) != 0;
    if (cell.fg == fg && cell.bold == bold && cell.blink == blink)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << cell.text << "\" has ANSI colour " << cell.fg << (cell.bold ? " bold" : "")
           << (cell.blink ? " blinking" : "") << " for PC colour " << pc_colour;
}

TEST(TerminalTypeTest, TerminalsWithFewerColoursOrNoBlinkShowTheListingInWhatTheyHave) {
    const TerminalType types[] = {{"vt100", 0, true},
                                  {"xterm-mono", 0, false},
                                  {"xterm-color", 8, false},
                                  {"xterm", 8, true},
                                  // GNU screen in a terminal that tells nothing of its colours
                                  // (Debian's xterm, as TERM=xterm: screen keeps to its 8).
                                  {"screen", 8, true, "STY=4242.pts-0.school"},
                                  {"screen", 8, true, "XTERM_VERSION=XTerm(379)"}};
    for (const TerminalType& type : types) {
        SCOPED_TRACE(std::string(type.term) + " " + (type.variable ? type.variable : ""));
        Launch launch{{MORVEX_BINARY}, {}, {std::string("TERM=") + type.term}};
        if (type.variable != nullptr) launch.environment.push_back(type.variable);
        PtySession session(launch);
        ASSERT_TRUE(session.wait_for(menu_shown()));
        write_file(session.working_directory() / "go.slv",
                   morvex::testing::record_bytes(
                       {morvex::testing::make_entry("go", "jít", "went", "gone")}));
        session.send("s");
        ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
        session.send("go\r");
        ASSERT_TRUE(session.wait_for(listing_footer_shown()));
        EXPECT_EQ(session.row_text(8),
                  listing_row(1, morvex::testing::make_entry("go", "jít", "went", "gone")));
        // The heading's cells in their colours (14, 9, 11, 3, 13), a form, and the blinking
        // light green prompt.
        const struct {
            int column;
            int row;
            int pc_colour;
        } cells[] = {{5, 6, 14}, {16, 6, 9}, {32, 6, 11}, {44, 6, 3},   {58, 6, 13},
                     {3, 6, 15}, {24, 8, 9}, {53, 8, 3},  {30, 10, 138}};
        for (const auto& c : cells)
            EXPECT_TRUE(shows_pc_colour(session.cell(c.column, c.row), c.pc_colour, type))
                << "column " << c.column << ", row " << c.row;
        session.send("\rk");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    }
}

// Over ssh from a newer terminal to a machine without its entry: the family's language is known.
TEST(TerminalTypeTest, AnXtermLikeTerminalWithoutAnEntryHereStartsAsXterm) {
    for (const char* term : {"xterm-kitty", "xterm-ghostty", "foot", "wezterm", "ghostty",
                             "alacritty-morvex-absent", "tmux-morvex-absent"}) {
        SCOPED_TRACE(term);
        PtySession session(Launch{{MORVEX_BINARY}, {}, {std::string("TERM=") + term}});
        ASSERT_TRUE(session.wait_for(menu_shown()));
        for (const testing::MenuRow& menu_row : testing::MENU_ROWS)
            EXPECT_EQ(session.row_text(menu_row.row), menu_row.text) << menu_row.row;
        EXPECT_TRUE(in_colour(session.screen(), 23, {1, 1, 14}));
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    }
}

// stderr goes to a file, so that what reaches the terminal is only what the program wrote on it.
Launch with_terminal_type(const char* term) {
    Launch launch{{"/bin/sh", "-c", "exec \"$0\" 2>stderr", MORVEX_BINARY}, {}, {}};
    if (term == nullptr)
        launch.command.insert(launch.command.begin(), {"/usr/bin/env", "-u", "TERM"});
    else
        launch.environment.push_back(std::string("TERM=") + term);
    return launch;
}

TEST(TerminalTypeTest, ATerminalTypeThatCannotBeDrivenIsNamedOnStderrAndRefused) {
    const struct {
        const char* term; // nullptr: not set at all
        const char* named;
    } cases[] = {{nullptr, "TERM is not set"},
                 {"", "TERM is not set"},
                 {"no-such-terminal", "'no-such-terminal' is unknown"},
                 {"no-such-terminal", "TERM=xterm-256color"},
                 {"\x1b]0;pwned\x07", "'?]0;pwned?' is unknown"},
                 {"dumb", "cannot place its cursor"},
                 {"vt52", "'vt52' does not take ANSI control sequences"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term == nullptr ? "TERM unset"
                                       : "TERM=" + ::testing::PrintToString(std::string(c.term)));
        PtySession session(with_terminal_type(c.term));
        const ExitStatus status = session.wait_exit();
        EXPECT_EQ(status.kind, ExitStatus::exited);
        EXPECT_NE(status.value, 0);
        const std::string message = file_bytes(session.working_directory() / "stderr");
        EXPECT_EQ(message.rfind("morvex: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_TRUE(std::none_of(message.begin(), message.end() - 1, [](char byte) {
            return byte >= 0 && byte < 0x20;
        })) << message;
        EXPECT_EQ(session.bytes_received(), 0u) << "nothing reached the terminal";
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    }
}

} // namespace
} // namespace morvex::e2e
