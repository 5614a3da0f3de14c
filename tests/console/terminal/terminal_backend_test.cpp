// The backend on a pseudo-terminal: what it refuses and why, the keys typed on the other side,
// the frames it sends as libvterm shows them, and the frame it leaves for the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <vterm.h>

#include "console/terminal/terminal_backend.hpp"
#include "console/terminal/terminal_check.hpp"
#include "console/utf8.hpp"
#include "support/headless_backend.hpp"

namespace morvex {
namespace {

using testing::RecordingTone;

// Runs a TerminalBackend on the slave end of a pseudo-terminal while the test plays user and
// terminal at the master end. Typed bytes go in through type and come out of read_key; what the
// backend draws is collected by sent and fed to EmulatedScreen, where libvterm turns it into cells
// that can be compared. The fixture clears the variables that describe a terminal before each
// test, and afterwards restores them together with the signal actions. Variables must be set
// before the backend is opened or the terminal is checked.
constexpr std::array<int, 5> TOUCHED_SIGNALS = {SIGINT, SIGTERM, SIGWINCH, SIGTSTP, SIGCONT};
// Written to the terminal after what the backend sent, so that a read knows the frame is whole.
constexpr std::string_view END_MARK = "\x1b_end of frame\x1b\\";

// The other side of the pseudo-terminal as a terminal shows it.
class EmulatedScreen {
  public:
    // libvterm takes rows before columns, while the methods of this class take the column first.
    EmulatedScreen(int rows, int columns)
        : terminal_(vterm_new(rows, columns)), screen_(vterm_obtain_screen(terminal_)),
          columns_(columns) {
        // Without this, the bytes of a multi-byte character would be shown as separate characters.
        vterm_set_utf8(terminal_, 1);
        // The set is static because libvterm keeps the pointer it is given and does not copy the
        // callbacks. The object itself travels as the user pointer, through which the bell
        // callback finds its counter.
        static const VTermScreenCallbacks callbacks = [] {
            VTermScreenCallbacks set{};
            set.bell = [](void* user) {
                ++static_cast<EmulatedScreen*>(user)->bells;
                return 1;
            };
            return set;
        }();
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        // A hard reset brings screen, cursor and pen to a known start before the first bytes
        // arrive.
        vterm_screen_reset(screen_, 1);
    }
    // Freeing the terminal also frees the screen obtained from it, so screen_ needs no release of
    // its own.
    ~EmulatedScreen() { vterm_free(terminal_); }
    // A copy would free the same terminal twice, and the bell callback would go on counting in the
    // first object.
    EmulatedScreen(const EmulatedScreen&) = delete;
    EmulatedScreen& operator=(const EmulatedScreen&) = delete;

    // The terminal keeps its state between calls, so a test can feed a full frame and later just
    // the bytes that update it.
    void feed(std::string_view bytes) { vterm_input_write(terminal_, bytes.data(), bytes.size()); }

    // The glyphs of a row from 1, trailing blanks left out.
    std::string row_text(int row) const {
        std::string text;
        // Marks the length in bytes up to the last visible glyph. Blanks before or between glyphs
        // stay and those behind are cut, so "  A   " becomes "  A".
        std::size_t kept = 0;
        for (int column = 0; column < columns_; ++column) {
            const VTermScreenCell shown = cell(column + 1, row);
            // libvterm reports an unwritten cell as character 0, which counts as a blank here.
            append_utf8(text, shown.chars[0] == 0 ? U' ' : shown.chars[0]);
            if (shown.chars[0] != 0 && shown.chars[0] != U' ') kept = text.size();
        }
        text.resize(kept);
        return text;
    }
    VTermScreenCell cell(int column, int row) const {
        VTermScreenCell shown{};
        // Positions in libvterm start at 0 with the row first: cell(5, 3) asks for row 2, column
        // 4.
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &shown);
        return shown;
    }
    // Column and row from 1.
    std::pair<int, int> cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
        return {position.col + 1, position.row + 1};
    }
    // The pen is what the next printed character would look like, so this tells whether a shell
    // would inherit a colour or bold text.
    bool pen_is_default() const {
        VTermValue foreground{};
        VTermValue bold{};
        vterm_state_get_penattr(vterm_obtain_state(terminal_), VTERM_ATTR_FOREGROUND, &foreground);
        vterm_state_get_penattr(vterm_obtain_state(terminal_), VTERM_ATTR_BOLD, &bold);
        return VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) && bold.boolean == 0;
    }

    // A running total that is not reset, so a present without a bell must leave it unchanged.
    int bells = 0;

  private:
    // Declared before screen_ because members are initialised in this order and the screen is
    // obtained from the terminal.
    VTerm* terminal_;
    VTermScreen* screen_;
    int columns_;
};

// Position and colour have to be set before put_run, which writes with them. A test that checks
// the cursor sets column and row again afterwards.
ScreenGrid grid_with(std::string_view cp852, int column, int row, std::uint8_t colour) {
    ScreenGrid grid;
    grid.column = column;
    grid.row = row;
    grid.colour = colour;
    grid.put_run(cp852);
    return grid;
}

class TerminalBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : SAVED_VARIABLES)
            if (const char* value = std::getenv(name)) saved_variables_[name] = value;
        // Clearing the list keeps the terminal the tests run in from showing through: an inherited
        // KITTY_WINDOW_ID, for example, would change the expected blink and wheel handling.
        for (const char* name : SAVED_VARIABLES) ::unsetenv(name);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        // With a null new action, sigaction only reads the current one. Opening a backend may
        // replace these handlers, so they are noted first.
        for (std::size_t i = 0; i < TOUCHED_SIGNALS.size(); ++i)
            ::sigaction(TOUCHED_SIGNALS[i], nullptr, &saved_actions_[i]);
        // The size is passed in because a pseudo-terminal opened without one reports 0 rows and 0
        // columns.
        winsize size{};
        size.ws_col = SCREEN_COLUMNS;
        size.ws_row = SCREEN_ROWS;
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        ASSERT_EQ(::pipe(pipe_), 0);
    }

    void TearDown() override {
        // Backends are locals of the test bodies and thus already destroyed, so they could still
        // reach the terminal when giving it back. A descriptor left at -1 by a failed SetUp just
        // makes close return an error.
        for (int descriptor : {master_, slave_, pipe_[0], pipe_[1]}) ::close(descriptor);
        for (std::size_t i = 0; i < TOUCHED_SIGNALS.size(); ++i)
            ::sigaction(TOUCHED_SIGNALS[i], &saved_actions_[i], nullptr);
        for (const char* name : SAVED_VARIABLES) {
            if (const auto saved = saved_variables_.find(name); saved != saved_variables_.end())
                ::setenv(name, saved->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
        // The console may hold a backend this test has destroyed.
        static testing::HeadlessBackend idle;
        static RecordingTone quiet;
        attach_console(idle, quiet);
    }

    // What the terminal check finds under TERM `term`, with the terminal's own variable
    // `announced` ("NAME=value") set meanwhile where one is given.
    std::optional<TerminalCapabilities> capabilities_of(const char* term,
                                                        const char* announced = nullptr) {
        ::setenv("TERM", term, 1);
        // putenv places the given text itself in the environment without a copy, so `announced`
        // must stay alive until the variable is removed below. The string literals used by the
        // tests do.
        if (announced) ::putenv(const_cast<char*>(announced));
        std::string refusal;
        std::optional<TerminalCapabilities> found = check_terminal(slave_, slave_, refusal);
        // The name is the part before '=', KITTY_WINDOW_ID from "KITTY_WINDOW_ID=1". A text
        // without '=' would give no end for it, so callers must include one.
        if (announced) ::unsetenv(std::string(announced, std::strchr(announced, '=')).c_str());
        // An ASSERT cannot be used in a function that returns a value. The failure is recorded
        // here with the reason, and the caller has to test the result before using it.
        EXPECT_TRUE(found.has_value()) << refusal;
        return found;
    }

    std::unique_ptr<TerminalBackend> open_on_pty() {
        std::string refusal;
        std::unique_ptr<TerminalBackend> backend = TerminalBackend::open(slave_, slave_, refusal);
        // A failed opening is reported with its reason but null is still returned, so callers
        // assert on the pointer before they use it.
        EXPECT_NE(backend, nullptr) << refusal;
        return backend;
    }

    void type(std::string_view bytes) const {
        // Bytes written to the master reach the slave as keyboard input. A failed ASSERT leaves
        // this helper alone and not the calling test.
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Everything the backend has written so far, read up to the end mark written after it.
    std::string sent() const {
        // The mark takes the same way as the backend's output and therefore arrives behind it. It
        // is an application string, ended by its own terminator, that shows nothing on a screen.
        EXPECT_EQ(::write(slave_, END_MARK.data(), END_MARK.size()),
                  static_cast<ssize_t>(END_MARK.size()));
        std::string bytes;
        // A read may end in the middle of the mark, so the tail of everything gathered is
        // compared. The length test comes first because the subtraction would wrap around on a
        // shorter text.
        while (bytes.size() < END_MARK.size() ||
               bytes.compare(bytes.size() - END_MARK.size(), END_MARK.size(), END_MARK) != 0) {
            pollfd watched{master_, POLLIN, 0};
            // Ten seconds without a byte count as a failure, so a lost mark ends in a message and
            // not in a read that blocks for good.
            if (::poll(&watched, 1, 10000) <= 0) {
                ADD_FAILURE() << "the end mark never came";
                return bytes;
            }
            char chunk[4096];
            const ssize_t got = ::read(master_, chunk, sizeof chunk);
            if (got <= 0) return bytes;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        // The bytes have been taken from the terminal, so the next call returns just what is
        // written after this one.
        bytes.resize(bytes.size() - END_MARK.size());
        return bytes;
    }

    termios modes_of(int descriptor) const {
        // Zeroed first, so that the fields have defined values even if the modes cannot be read.
        termios modes{};
        ::tcgetattr(descriptor, &modes);
        return modes;
    }

    int master_ = -1;
    int slave_ = -1;
    int pipe_[2] = {-1, -1};
    // A variable that a test sets must be listed here, or its value stays in the environment for
    // the tests that follow.
    static constexpr const char* SAVED_VARIABLES[] = {
        "TERM", "COLORTERM", "LANG", "LC_ALL", "LOCPATH",
        // The terminals that announce themselves, whichever the tests run in.
        "XTERM_VERSION", "ALACRITTY_LOG", "ALACRITTY_WINDOW_ID", "KITTY_WINDOW_ID"};
    std::map<std::string, std::string> saved_variables_;
    // Entry i belongs to TOUCHED_SIGNALS[i]; saving and restoring both rely on the shared index.
    std::array<struct sigaction, TOUCHED_SIGNALS.size()> saved_actions_{};
};

TEST_F(TerminalBackendTest, RefusesWithTheReasonAndLeavesTheTerminalAlone) {
    struct Case {
        const char* name;
        bool input_is_pipe;
        bool output_is_pipe;
        // No value means that TERM is unset, while an empty text sets it to nothing. Both must
        // lead to the same refusal.
        std::optional<std::string> term;
        std::string refusal;
    };
    const std::string not_a_terminal =
        "needs a terminal: standard input and output must both be a terminal";
    const std::string no_term =
        "TERM is not set; set it to your terminal's type, such as xterm-256color";
    const std::string GO_ON = "; where it is like xterm, TERM=xterm-256color lets morvex go on";
    // The case with control bytes expects '?' in place of Esc and BEL, so that a name printed in
    // the message cannot act on the terminal.
    const Case cases[] = {
        {"input from a pipe", true, false, "xterm-256color", not_a_terminal},
        {"output to a pipe", false, true, "xterm-256color", not_a_terminal},
        {"TERM unset", false, false, std::nullopt, no_term},
        {"TERM empty", false, false, "", no_term},
        {"unknown type", false, false, "morvex-no-such-terminal",
         "the terminal type 'morvex-no-such-terminal' is unknown here" + GO_ON},
        {"control bytes in the name", false, false, "x\x1b]0;y\a",
         "the terminal type 'x?]0;y?' is unknown here" + GO_ON},
        {"almost a family's name", false, false, "kittycat",
         "the terminal type 'kittycat' is unknown here" + GO_ON},
        {"no cursor addressing", false, false, "dumb",
         "the terminal cannot place its cursor; a full-screen terminal is needed"},
        {"addressing that is not ANSI", false, false, "vt52",
         "the terminal type 'vt52' does not take ANSI control sequences"},
    };
    const termios modes_before = modes_of(slave_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.term)
            ::setenv("TERM", c.term->c_str(), 1);
        else
            ::unsetenv("TERM");
        // Input gets the pipe's read end and output its write end, so each descriptor fits its
        // direction and the sole fault is that it is no terminal.
        const int input = c.input_is_pipe ? pipe_[0] : slave_;
        const int output = c.output_is_pipe ? pipe_[1] : slave_;
        // The word struct is needed because a function of the same name hides the type.
        const struct sigaction winch_before = [] {
            struct sigaction action {};
            ::sigaction(SIGWINCH, nullptr, &action);
            return action;
        }();

        std::string refusal;
        EXPECT_FALSE(check_terminal(input, output, refusal).has_value());
        EXPECT_EQ(refusal, c.refusal);
        // Cleared so that the second comparison cannot pass on the text left by the first. The
        // check alone and the full opening must give the same reason.
        refusal.clear();
        EXPECT_EQ(TerminalBackend::open(input, output, refusal), nullptr);
        EXPECT_EQ(refusal, c.refusal);

        struct sigaction winch_after {};
        ::sigaction(SIGWINCH, nullptr, &winch_after);
        // A refused opening must not leave its resize handler behind, nor change the terminal
        // modes compared below.
        EXPECT_EQ(winch_after.sa_handler, winch_before.sa_handler);
        const termios modes_after = modes_of(slave_);
        EXPECT_EQ(modes_after.c_lflag, modes_before.c_lflag);
        EXPECT_EQ(modes_after.c_iflag, modes_before.c_iflag);
    }
}

// OSC 12 sets the cursor's colour, and OSC 112 in the next constant returns it to the terminal's
// own.
constexpr const char* LIGHT_CURSOR = "\x1b]12;#aaaaaa\x07";
constexpr const char* OWN_CURSOR = "\x1b]112\x07";

TEST_F(TerminalBackendTest, ReadsWhatTheTerminalTypeCanShow) {
    // For an untouched cursor both colour strings must be empty, so that nothing is sent to a
    // terminal not known to accept them.
    enum Cursor { untouched, light_and_reset };
    struct Case {
        const char* term;
        const char* announced; // NAME=VALUE set for the case (COLORTERM, XTERM_VERSION, ...)
        // The number of colours is kept apart from the encoding: COLORTERM=truecolor leaves 256
        // here and only moves the encoding to direct. For vt100 it is -1, since its entry names no
        // colours, and COLORTERM does not change that.
        int colours;
        bool blink;
        bool back_colour_erase;
        ColourEncoding encoding;
        Cursor cursor;
        bool alternate_screen;
    };
    // Rows come in contrasts, the same TERM with and without an announcing variable. XTERM_VERSION
    // lifts plain xterm from 8 to 256 colours with direct encoding, yet does nothing for
    // screen-256color, where the variable describes the terminal outside the multiplexer.
    const Case cases[] = {
        {"xterm-256color", nullptr, 256, true, true, ColourEncoding::palette, light_and_reset,
         true},
        {"xterm-256color", "COLORTERM=truecolor", 256, true, true, ColourEncoding::direct,
         light_and_reset, true},
        {"xterm-256color", "COLORTERM=24bit", 256, true, true, ColourEncoding::direct,
         light_and_reset, true},
        {"xterm-256color", "COLORTERM=yes", 256, true, true, ColourEncoding::palette,
         light_and_reset, true},
        {"xterm-direct", nullptr, 0x1000000, true, true, ColourEncoding::direct, light_and_reset,
         true},
        {"xterm-16color", nullptr, 16, true, true, ColourEncoding::sixteen, light_and_reset, true},
        {"xterm-16color", "COLORTERM=truecolor", 16, true, true, ColourEncoding::direct,
         light_and_reset, true},
        // Debian's xterm: an entry of 8 colours, a terminal of 24-bit colour.
        {"xterm", nullptr, 8, true, true, ColourEncoding::eight, light_and_reset, true},
        {"xterm", "XTERM_VERSION=XTerm(379)", 256, true, true, ColourEncoding::direct,
         light_and_reset, true},
        {"screen-256color", "XTERM_VERSION=XTerm(379)", 256, true, false, ColourEncoding::palette,
         untouched, true},
        // Terminals that show SGR 5 standing still, or not at all.
        {"rxvt-unicode-256color", nullptr, 256, false, true, ColourEncoding::palette,
         light_and_reset, true},
        {"alacritty", nullptr, 256, false, true, ColourEncoding::palette, light_and_reset, true},
        {"xterm-256color", "ALACRITTY_LOG=/tmp/Alacritty-1.log", 256, false, true,
         ColourEncoding::palette, light_and_reset, true},
        {"xterm-kitty", nullptr, 256, false, false, ColourEncoding::palette, light_and_reset, true},
        {"xterm-256color", "KITTY_WINDOW_ID=1", 256, false, true, ColourEncoding::palette,
         light_and_reset, true},
        // A multiplexer passes SGR 5 on to a terminal it knows better.
        {"tmux-256color", "KITTY_WINDOW_ID=1", 256, true, false, ColourEncoding::palette,
         light_and_reset, true},
        {"linux", nullptr, 8, true, true, ColourEncoding::eight, untouched, false},
        {"screen", nullptr, 8, true, false, ColourEncoding::eight, untouched, true},
        // GNU screen hands COLORTERM on but shows no 24-bit colour.
        {"screen-256color", "COLORTERM=truecolor", 256, true, false, ColourEncoding::palette,
         untouched, true},
        {"vt100", "COLORTERM=truecolor", -1, true, false, ColourEncoding::none, untouched, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + (c.announced ? c.announced : ""));
        const std::optional<TerminalCapabilities> capabilities =
            capabilities_of(c.term, c.announced);
        ASSERT_TRUE(capabilities.has_value());
        EXPECT_EQ(capabilities->colours, c.colours);
        EXPECT_EQ(capabilities->blink, c.blink);
        EXPECT_EQ(capabilities->back_colour_erase, c.back_colour_erase);
        EXPECT_EQ(capabilities->encoding(), c.encoding);
        EXPECT_EQ(capabilities->cursor_colour_on, c.cursor == untouched ? "" : LIGHT_CURSOR);
        EXPECT_EQ(capabilities->cursor_colour_off, c.cursor == light_and_reset ? OWN_CURSOR : "");
        // rfind with position 0 asks whether the text starts with the sequence. For the way back
        // it is enough that the sequence occurs somewhere.
        EXPECT_EQ(capabilities->alternate_screen_on.rfind("\x1b[?1049h", 0) == 0,
                  c.alternate_screen);
        EXPECT_EQ(capabilities->alternate_screen_off.find("\x1b[?1049l") != std::string::npos,
                  c.alternate_screen);
        // SetUp chose a UTF-8 locale, so no 8-bit table may be in use.
        EXPECT_EQ(capabilities->charset, nullptr);
    }
}

// kitty ignores DECRST 1007 and turns the wheel into arrow keys on the alternate screen: it
// reports the wheel as the mouse's while the program runs, and only kitty itself, not a
// multiplexer in it, whose wheel is its own.
TEST_F(TerminalBackendTest, OnlyKittyHasTheWheelReportedAndGivesItBack) {
    const struct {
        const char* term;
        const char* announced;
        bool reported;
    } cases[] = {
        {"xterm-kitty", nullptr, true},
        {"xterm-256color", "KITTY_WINDOW_ID=1", true},
        {"tmux-256color", "KITTY_WINDOW_ID=1", false},
        {"xterm-256color", nullptr, false},
        {"vte-256color", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + (c.announced ? c.announced : ""));
        const std::optional<TerminalCapabilities> capabilities =
            capabilities_of(c.term, c.announced);
        ASSERT_TRUE(capabilities.has_value());
        // The order matters: the mode's value is saved with "s" before "l" turns it off, and then
        // button reports (1000) are switched on in their SGR form (1006).
        EXPECT_EQ(capabilities->wheel_as_keys_off,
                  c.reported ? "\x1b[?1007s\x1b[?1007l\x1b[?1000h\x1b[?1006h"
                             : "\x1b[?1007s\x1b[?1007l");
        // Undone in reverse order. The closing "r" restores the saved value, so a user who had
        // mode 1007 off gets it back off.
        EXPECT_EQ(capabilities->wheel_as_keys_back,
                  c.reported ? "\x1b[?1006l\x1b[?1000l\x1b[?1007r" : "\x1b[?1007r");
    }
}

TEST(TerminalFamilyTest, NamesTheTerminalsThatSpeakXtermsLanguage) {
    // Some names count on their own, such as "kitty" or "foot", and also with a dash and a suffix.
    // The list below shows that mere likeness is not enough: "kittycat" and "footnote" fail, as do
    // the bare names "xterm", "screen" and "tmux".
    for (const char* term :
         {"xterm-kitty", "xterm-ghostty", "xterm-256color", "alacritty", "alacritty-direct",
          "kitty", "kitty-direct", "foot", "foot-extra", "wezterm", "ghostty", "tmux-256color",
          "tmux-direct", "screen-256color", "screen.xterm-256color", "rxvt-unicode-256color",
          "vte-256color"})
        EXPECT_TRUE(in_xterm_family(term)) << term;
    for (const char* term : {"vt100", "linux", "dumb", "xterm", "kittycat", "footnote", "wezterms",
                             "screen", "tmux", "rxvt", "vte", "", "emacs", "ansi"})
        EXPECT_FALSE(in_xterm_family(term)) << term;
}

// Over ssh from a newer terminal, the machine may lack its entry: the family's known language is
// spoken, GNU screen's where it is a screen.
TEST_F(TerminalBackendTest, AFamilyTerminalWithoutAnEntryIsDrivenAsItsFamily) {
    const struct {
        const char* term;
        // Back-colour erase means that cleared cells take the current background colour. The two
        // screen rows expect neither this nor a cursor colour.
        bool back_colour_erase;
        bool light_cursor;
    } cases[] = {
        {"xterm-morvex-absent", true, true},    {"alacritty-morvex-absent", true, true},
        {"kitty-morvex-absent", true, true},    {"foot-morvex-absent", true, true},
        {"wezterm-morvex-absent", true, true},  {"ghostty-morvex-absent", true, true},
        {"tmux-morvex-absent", true, true},     {"rxvt-unicode-morvex-absent", true, true},
        {"vte-morvex-absent", true, true},      {"screen-morvex-absent", false, false},
        {"screen.morvex-absent", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const std::optional<TerminalCapabilities> capabilities = capabilities_of(c.term);
        ASSERT_TRUE(capabilities.has_value());
        // These types have no entry to read the number from, so 256 colours come from the family
        // alone.
        EXPECT_EQ(capabilities->colours, 256);
        EXPECT_EQ(capabilities->back_colour_erase, c.back_colour_erase);
        EXPECT_EQ(capabilities->encoding(), ColourEncoding::palette);
        EXPECT_EQ(capabilities->cursor_colour_on, c.light_cursor ? LIGHT_CURSOR : "");
    }
}

TEST_F(TerminalBackendTest, ASecondBackendOnTheTakenTerminalIsRefused) {
    const std::unique_ptr<TerminalBackend> first = open_on_pty();
    ASSERT_NE(first, nullptr);
    // Taken after the first opening, so the comparison below shows that the refused attempt did
    // not disturb the modes the first backend works in.
    const termios raw = modes_of(slave_);
    std::string refusal;
    EXPECT_EQ(TerminalBackend::open(slave_, slave_, refusal), nullptr);
    EXPECT_EQ(refusal, "the terminal is taken over already");
    EXPECT_EQ(modes_of(slave_).c_lflag, raw.c_lflag);
    type("k");
    // The first backend must still receive keys after the second was turned away.
    EXPECT_EQ(first->read_key().character, 'k');
}

TEST_F(TerminalBackendTest, GivesTheModesBackWhenDestroyed) {
    const termios cooked = modes_of(slave_);
    {
        const std::unique_ptr<TerminalBackend> backend = open_on_pty();
        ASSERT_NE(backend, nullptr);
        // With these three off, keys arrive at once and not line by line, are not echoed into the
        // frame, and Ctrl+C comes as a byte and not as a signal. The backend is destroyed at the
        // end of this block, before the modes are read again.
        EXPECT_EQ(modes_of(slave_).c_lflag & (ICANON | ECHO | ISIG), 0u);
    }
    const termios after = modes_of(slave_);
    EXPECT_EQ(after.c_lflag, cooked.c_lflag);
    EXPECT_EQ(after.c_iflag, cooked.c_iflag);
    EXPECT_EQ(after.c_oflag, cooked.c_oflag);
}

TEST_F(TerminalBackendTest, DecodesTheKeysTypedOnTheTerminal) {
    const std::unique_ptr<TerminalBackend> backend = open_on_pty();
    ASSERT_NE(backend, nullptr);
    EXPECT_FALSE(backend->key_waiting());
    // Ctrl+S and Ctrl+Q arrive as keys only with flow control off; Enter as CR only without
    // input translation; "č" is CP852 0x9F.
    type("a\x1b[A\x13\x11\r\xC4\x8D\x1b[21~");
    // A pair holds character and scan code, one of them 0. Seven keys come from a single write, so
    // read_key must hand them out one at a time and keep the rest.
    const std::pair<int, int> expected[] = {{'a', 0}, {0, 72},   {19, 0}, {17, 0},
                                            {13, 0},  {0x9F, 0}, {0, 68}};
    for (const auto& [character, scan_code] : expected) {
        const PcKey key = backend->read_key();
        EXPECT_EQ(key.character, character);
        EXPECT_EQ(key.scan_code, scan_code);
    }
    // Nothing may be left over after the last key, neither a stray byte of a sequence nor a second
    // key for Enter.
    EXPECT_FALSE(backend->key_waiting());
    // A lone Esc is known for one only once the escape delay has passed without more bytes.
    type("\x1b");
    const PcKey escape = backend->read_key();
    EXPECT_EQ(escape.character, 27);
    EXPECT_EQ(escape.scan_code, 0);
}

TEST_F(TerminalBackendTest, PresentsTheGridAndRingsThePendingBell) {
    const std::unique_ptr<TerminalBackend> backend = open_on_pty();
    ASSERT_NE(backend, nullptr);
    EmulatedScreen screen(SCREEN_ROWS, SCREEN_COLUMNS);
    ScreenGrid grid = grid_with("Ahoj sv\xD8te", 5, 3, 14); // 0xD8: "ě"
    // The last column of the last row is where a terminal might scroll. If it did, the texts
    // checked below would stand one row higher.
    grid.at(80, 25) = Cell{0xC9, 7};                        // "╔"
    // Sets where the cursor should be seen, independently of where the text ended.
    grid.column = 20;
    grid.row = 12;
    backend->present(grid);
    screen.feed(sent());
    EXPECT_EQ(screen.row_text(3), "    Ahoj světe");
    EXPECT_EQ(screen.row_text(25), std::string(79, ' ') + "╔");
    const VTermScreenCell letter = screen.cell(5, 3);
    // The colour is a union, so its kind has to be known before the index is read.
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&letter.fg));
    EXPECT_EQ(letter.fg.indexed.idx, 227); // PC yellow: the palette's #ffff5f, not the theme's
    EXPECT_EQ(screen.cursor(), std::make_pair(20, 12));
    EXPECT_EQ(screen.bells, 0);

    grid.at(5, 3).byte = 'B';
    backend->ring_bell();
    backend->present(grid);
    // Kept as text because it is checked twice, by its effect on the screen and by its raw bytes.
    const std::string update = sent();
    screen.feed(update);
    EXPECT_EQ(screen.row_text(3), "    Bhoj světe");
    EXPECT_EQ(screen.bells, 1);
    // One changed cell is sent alone, not the screen or the row again.
    EXPECT_EQ(update.find("\x1b[2J"), std::string::npos);
    // "hoj" stands right behind the changed letter, so its absence shows that the neighbouring
    // cells were not sent again.
    EXPECT_EQ(update.find("hoj"), std::string::npos);

    backend->present(grid);
    screen.feed(sent());
    // The grid is the same and the bell has already gone out, so presenting again must not ring it
    // a second time.
    EXPECT_EQ(screen.bells, 1);
}

TEST_F(TerminalBackendTest, LeavingDrawsTheLastFrameWithTheCursorBelowIt) {
    struct Case {
        const char* name;
        int last_row;
        int text_row_after; // where the frame's last text row stands once the shell has the cursor
        int cursor_row;
    };
    // With text in row 10 the cursor goes to row 11 and nothing moves. Below row 25 there is no
    // room, so the screen scrolls by one: the text ends in row 24 and the cursor in row 25.
    const Case cases[] = {
        {"room below the frame", 10, 10, 11},
        {"frame down to the last row", 25, 24, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TerminalBackend> backend = open_on_pty();
        ASSERT_NE(backend, nullptr);
        EmulatedScreen screen(SCREEN_ROWS, SCREEN_COLUMNS);
        ScreenGrid grid = grid_with("Menu", 1, 1, 15);
        // A frame is shown before leaving, so the last one differs from what the backend has
        // already sent and must still come out complete at the text row.
        backend->present(grid);
        grid.colour = 12;
        grid.column = 30;
        grid.row = c.last_row;
        grid.put_run("Konec");
        backend->leave(grid);
        screen.feed(sent());
        EXPECT_EQ(screen.row_text(c.text_row_after), std::string(29, ' ') + "Konec");
        EXPECT_EQ(screen.cursor(), std::make_pair(1, c.cursor_row));
        // The text was drawn in colour 12, which must not carry over into what the shell prints
        // next.
        EXPECT_TRUE(screen.pen_is_default());
    }
}

// A learner's 8-bit Czech setup: the frame goes out in ISO-8859-2 with its lines from the
// line-drawing set, and a typed "č" comes in as its CP852 byte.
TEST_F(TerminalBackendTest, AnEightBitLocaleIsSpokenBothWays) {
    ::setenv("LOCPATH", MORVEX_TEST_LOCPATH, 1);
    ::setenv("LC_ALL", "cs_CZ.ISO-8859-2", 1);
    const std::unique_ptr<TerminalBackend> backend = open_on_pty();
    ASSERT_NE(backend, nullptr);
    // The literal is split because the "a" would otherwise be read as part of the escape \xB9.
    type("\xE8\xB9"
         "a");
    EXPECT_EQ(backend->read_key().character, 0x9F); // č
    EXPECT_EQ(backend->read_key().character, 0xE7); // š
    EXPECT_EQ(backend->read_key().character, 'a');
    backend->present(grid_with("\x9F\xCD\xCD"
                               "a\xC9",
                               1, 1, 7)); // "č══a╔"
    const std::string frame = sent();
    // Neighbouring line cells share one switch: 0x9F goes out as 0xE8, the two 0xCD as "qq"
    // between on and off, then "a" plainly, and 0xC9 as "l" with the set switched on and off
    // again.
    EXPECT_NE(frame.find("\xE8\x1b(0qq\x1b(Ba\x1b(0l\x1b(B"), std::string::npos) << frame;
    // Cell 0x9F itself lies in the forbidden range, so a CP852 byte sent without translation would
    // be caught here.
    EXPECT_TRUE(std::none_of(frame.begin(), frame.end(), [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x80 && static_cast<unsigned char>(byte) < 0xA0;
    })) << "a C1 control in the frame";
}

TEST_F(TerminalBackendTest, CtrlCEndsTheRunWithTheInterruptStatus) {
    const std::unique_ptr<TerminalBackend> backend = open_on_pty();
    ASSERT_NE(backend, nullptr);
    RecordingTone tone;
    attach_console(*backend, tone);
    // Starts a tone so that there is one to be silenced when the run ends.
    tone_on(440);
    type("x");
    // An ordinary key first shows that the free function reads from the attached backend.
    EXPECT_EQ(morvex::read_key(), 'x');
    type("\x03");
    try {
        morvex::read_key();
        // Reached only if read_key returns; a RunEnd leaves the block before this line.
        ADD_FAILURE() << "Ctrl+C was read as a key";
    } catch (const RunEnd& end) {
        // 130 is 128 plus 2, the number of SIGINT, which is how a shell reports a program ended by
        // Ctrl+C.
        EXPECT_EQ(end.status, 130);
    }
    // back() on an empty list is undefined, so the test stops here if no tone call was recorded.
    ASSERT_FALSE(tone.calls.empty());
    EXPECT_EQ(tone.calls.back(), (RecordingTone::Call{RecordingTone::Call::off, 0}));
}

} // namespace
} // namespace morvex
