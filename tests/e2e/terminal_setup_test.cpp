// What the run sets up on the terminal and gives back: a light cursor on every way out, the
// shell's lines alone in the scrollback, a window one row short asked once to grow and its size
// given back, the too-small message on black between words, and no blank that blinks.
#include <algorithm>
#include <csignal>

#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

constexpr std::string_view LIGHT_CURSOR = "\x1b]12;#aaaaaa\x07";
constexpr std::string_view OWN_CURSOR = "\x1b]112\x07";

std::size_t count_of(std::string_view haystack, std::string_view needle) {
    std::size_t count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
         at = haystack.find(needle, at + needle.size()))
        ++count;
    return count;
}

// The light cursor is set before the first frame's text and the terminal's own is back after
// the last light one.
::testing::AssertionResult cursor_given_back(const std::string& output) {
    const std::size_t first_set = output.find(LIGHT_CURSOR);
    const std::size_t first_text = output.find("Nápověda");
    if (first_set == std::string::npos || first_set > first_text)
        return ::testing::AssertionFailure() << "no light cursor before the first frame";
    const std::size_t last_set = output.rfind(LIGHT_CURSOR);
    const std::size_t last_reset = output.rfind(OWN_CURSOR);
    if (last_reset == std::string::npos || last_reset < last_set)
        return ::testing::AssertionFailure() << "the terminal's own cursor is not given back";
    return ::testing::AssertionSuccess();
}

struct Ending {
    const char* name;
    std::function<void(PtySession&)> end;
    ExitStatus status;
};

TEST(CursorColourTest, EveryWayOutGivesTheTerminalItsOwnCursorBack) {
    const Ending endings[] = {
        {"the end key", [](PtySession& session) { session.send("k"); }, ExitStatus::code(0)},
        {"Ctrl+C", [](PtySession& session) { session.send("\x03"); }, ExitStatus::code(130)},
        {"SIGTERM", [](PtySession& session) { ::kill(session.pid(), SIGTERM); },
         ExitStatus::code(128 + SIGTERM)},
        {"SIGHUP", [](PtySession& session) { ::kill(session.pid(), SIGHUP); },
         ExitStatus::code(128 + SIGHUP)},
        {"a failed operation",
         [](PtySession& session) {
             session.send("s");
             ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
             session.send("missing\r");
         },
         ExitStatus::code(2)},
        {"Ctrl+C in a window too small",
         [](PtySession& session) {
             session.resize(60, 20);
             ASSERT_TRUE(session.wait_for(text_at(1, 1, "Okno terminálu")));
             session.send("\x03");
         },
         ExitStatus::code(130)},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        ending.end(session);
        EXPECT_EQ(session.wait_exit(), ending.status);
        EXPECT_TRUE(cursor_given_back(session.output()));
    }
}

TEST(CursorColourTest, AStopGivesTheCursorBackAndTheResumeSetsItAgain) {
    PtySession session;
    ASSERT_TRUE(session.wait_for(menu_shown()));
    const std::size_t before_stop = session.output().size();
    const std::string left = std::string(OWN_CURSOR) + "\x1b[?1007r\x1b[?1049l";
    ::kill(session.pid(), SIGTSTP);
    ASSERT_TRUE(session.wait_until([&](const Screen&) {
        return session.output().find(left, before_stop) != std::string::npos;
    })) << "the stop left the frame with the terminal's cursor";
    // Without a shell's job control the stop may not hold; the resume is the same either way.
    ::kill(session.pid(), SIGCONT);
    ASSERT_TRUE(session.wait_for([&](const Screen& screen) {
        const std::size_t stopped = session.output().find(left, before_stop);
        return session.output().find(LIGHT_CURSOR, stopped) != std::string::npos &&
               menu_shown()(screen);
    }));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_TRUE(cursor_given_back(session.output()));
}

TEST(CursorColourTest, OnlyTerminalsKnownToTakeItGetACursorColour) {
    const struct {
        const char* term;
        bool light_cursor;
        std::size_t strings; // OSC: the query where there is one, the set and the reset
    } cases[] = {{"xterm-256color", true, 2}, {"rxvt-unicode-256color", true, 3},
                 {"tmux-256color", true, 2},  {"screen-256color", false, 0},
                 {"linux", false, 0},         {"vt100", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        PtySession session(Launch{{MORVEX_BINARY}, {}, {std::string("TERM=") + c.term}});
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
        EXPECT_EQ(count_of(session.output(), LIGHT_CURSOR), c.light_cursor ? 1u : 0u);
        EXPECT_EQ(count_of(session.output(), OWN_CURSOR), c.light_cursor ? 1u : 0u);
        EXPECT_EQ(count_of(session.output(), "\x1b]"), c.strings);
    }
}

// rxvt-unicode ignores the reset: it is asked for its own colour before the light one is set,
// and its answer goes back at the end; without an answer the reset is all there is.
TEST(CursorColourTest, RxvtUnicodeGetsTheColourItAnsweredBack) {
    constexpr std::string_view QUERY = "\x1b]12;?\x07";
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "no answer");
        PtySession session(Launch{{MORVEX_BINARY}, {}, {"TERM=rxvt-unicode-256color"}});
        ASSERT_TRUE(session.wait_for(menu_shown()));
        const std::size_t query = session.output().find(QUERY);
        ASSERT_NE(query, std::string::npos);
        EXPECT_LT(query, session.output().find(LIGHT_CURSOR));
        if (answered) session.send("\x1b]12;rgb:0000/0000/0000\x1b\\");
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
        const std::string own =
            answered ? "\x1b]12;rgb:0000/0000/0000\x07" : std::string(OWN_CURSOR);
        EXPECT_NE(session.output().find(own, session.output().rfind(LIGHT_CURSOR)),
                  std::string::npos);
    }
}

// The run keeps to the alternate screen: the history gets the shell's lines as the run ends,
// the rows in use and no empty row below them, then the last frame below them, and nothing of the
// frames or of a resize meanwhile; from a fresh window, from one the shell has filled, and with
// the cursor behind text on its row.
TEST(ScrollbackTest, TheShellsLinesAloneReachTheScrollbackAndTheLastFrameStaysBelowThem) {
    auto numbered = [](int count) {
        std::vector<std::string> lines;
        for (int line = 1; line <= count; ++line) lines.push_back("line " + std::to_string(line));
        return lines;
    };
    std::vector<std::string> full = numbered(40);
    full.emplace_back("$ morvex");
    const struct {
        const char* name;
        std::vector<std::string> shell_lines; // the last one ended by the cursor when unended
        bool last_ended;
    } cases[] = {
        {"a fresh window", {"$ morvex"}, true},
        {"a few lines", {"$ ls", "verbs.slv  TuLo.slv", "$ morvex"}, true},
        {"a full window", full, true},
        {"the cursor behind text", {"$ ls", "verbs.slv  TuLo.slv", "no line end"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string printed;
        for (std::size_t line = 0; line < c.shell_lines.size(); ++line)
            printed += c.shell_lines[line] +
                       (line + 1 < c.shell_lines.size() || c.last_ended ? "\\r\\n" : "");
        PtySession session(Launch{
            {"/bin/sh", "-c", "printf '" + printed + "'; exec \"$0\"", MORVEX_BINARY}, {}, {}});
        ASSERT_TRUE(session.wait_for(menu_shown()));
        // A full window's first lines were pushed by the shell itself.
        const std::size_t before = session.screen().scrollback().size();
        session.resize(100, 30);
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.resize(80, 25);
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send("n");
        ASSERT_TRUE(session.wait_for(help_shown()));
        session.send(" ");
        ASSERT_TRUE(session.wait_for(menu_shown()));
        EXPECT_EQ(session.screen().scrollback().size(), before) << "the run reached the history";
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
        EXPECT_EQ(session.screen().scrollback(), c.shell_lines);
        for (const testing::MenuRow& menu_row : testing::MENU_ROWS)
            EXPECT_EQ(session.row_text(menu_row.row), menu_row.text) << menu_row.row;
        EXPECT_EQ(session.screen().cursor().column, 1);
        EXPECT_GT(session.screen().cursor().row, 20);
    }
}

// Most emulators open at 80 x 24: the program asks once for a window of at least 80 x 25 and,
// while the window keeps the size it was asked for, asks for the old size back as it ends.
TEST(WindowSizeTest, AWindowTooSmallIsAskedOnceToGrowAndGetsItsSizeBack) {
    const struct {
        const char* name;
        int columns, rows;             // as the run starts
        const char* request;           // nullptr: none
        int grown_columns, grown_rows; // what the terminal makes of it
        bool size_given_back;
    } cases[] = {
        {"one row short, granted", 80, 24, "\x1b[8;25;80t", 80, 25, true},
        {"too narrow and short, granted", 70, 20, "\x1b[8;25;80t", 80, 25, true},
        {"too short only", 100, 20, "\x1b[8;25;100t", 100, 25, true},
        {"resized by hand meanwhile", 80, 24, "\x1b[8;25;80t", 100, 30, false},
        {"large enough", 80, 25, nullptr, 80, 25, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string size = "stty cols " + std::to_string(c.columns) + " rows " +
                                 std::to_string(c.rows) + " && exec \"$0\"";
        PtySession session(Launch{{"/bin/sh", "-c", size, MORVEX_BINARY}, {}, {}});
        if (c.request != nullptr) {
            // One row short, the window shows the menu meanwhile; shorter, the message.
            ASSERT_TRUE(session.wait_for(
                [&](const Screen&) { return count_of(session.output(), c.request) > 0; }));
            EXPECT_EQ(count_of(session.output(), c.request), 1u);
            session.resize(c.grown_columns, c.grown_rows);
        }
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send("k");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
        const std::string back =
            "\x1b[8;" + std::to_string(c.rows) + ";" + std::to_string(c.columns) + "t";
        const std::string wanted = c.request != nullptr ? c.request : "\x1b[8;25;80t";
        EXPECT_EQ(count_of(session.output(), wanted), c.request != nullptr ? 1u : 0u);
        EXPECT_EQ(count_of(session.output(), back), c.size_given_back ? 1u : 0u);
        // Before the last frame is drawn on the normal screen, at that size.
        if (c.size_given_back) {
            EXPECT_LT(session.output().find(back), session.output().rfind("\x1b[?1049l"));
        }
    }
}

TEST(TooSmallTest, TheMessageStandsOnBlackBrokenBetweenWordsAndTellsHowToEnd) {
    const struct {
        int columns, rows;
        std::vector<std::string> lines;
    } cases[] = {
        {60,
         20,
         {"Okno terminálu je příliš malé. Zvětšete ho prosím alespoň na",
          "80 × 24 znaků. Program ukončíte klávesami Ctrl+C."}},
        {80,
         23,
         {"Okno terminálu je příliš malé. Zvětšete ho prosím alespoň na 80 × 24 znaků.",
          "Program ukončíte klávesami Ctrl+C."}},
        {30,
         10,
         {"Okno terminálu je příliš malé.", "Zvětšete ho prosím alespoň na",
          "80 × 24 znaků. Program", "ukončíte klávesami Ctrl+C."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.resize(c.columns, c.rows);
        ASSERT_TRUE(session.wait_for(text_at(1, 1, "Okno terminálu")));
        for (int row = 1; row <= c.rows; ++row) {
            const std::string expected =
                static_cast<std::size_t>(row) <= c.lines.size() ? c.lines[row - 1] : "";
            std::string shown = session.screen().row_text(row);
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, expected) << "row " << row;
            for (int column = 1; column <= c.columns; ++column) {
                const CellView cell = session.cell(column, row);
                EXPECT_EQ(cell.bg, 0) << "column " << column << ", row " << row;
                if (cell.text != " ") {
                    EXPECT_EQ(cell.fg, 7) << "column " << column << ", row " << row;
                }
            }
        }
        session.send("\x03");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(130));
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    }
}

// A listing's footer writes blanks in its blinking colour; terminals that draw blink as a bright
// background would show them as grey bars, during the listing and in the menu after it.
TEST(BlinkTest, NoBlankBlinksThroughAListingBackToTheMenuAndAtTheEnd) {
    PtySession session;
    ASSERT_TRUE(session.wait_for(menu_shown()));
    testing::write_file(session.working_directory() / "verbs.slv",
                        testing::record_bytes(testing::numbered_entries(45)));
    session.send("s");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
    session.send("verbs\r");
    for (int pause = 0; pause < 2; ++pause) {
        ASSERT_TRUE(session.wait_for(text_at(1, 24, testing::PAUSE_ROW)));
        session.send(" ");
    }
    ASSERT_TRUE(session.wait_for(listing_footer_shown()));
    const int footer_row = session.cursor().row - 1;
    EXPECT_TRUE(session.cell(30, footer_row).blink) << "the prompt itself blinks";
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            if (session.cell(column, row).text == " ") {
                EXPECT_FALSE(session.cell(column, row).blink) << column << ", " << row;
            }
}

} // namespace
} // namespace morvex::e2e
