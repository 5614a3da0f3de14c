// Resizing the terminal: a window too small, one row short, and then big enough again, and a
// larger one, get the whole screen drawn afresh, on the menu and on every screen that waits, and
// typing goes on where it stood.
#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

class ResizeTest : public MorvexTest {
  protected:
    // Resizes and waits until the program has answered with output and gone quiet.
    ::testing::AssertionResult resize_and_wait(int columns, int rows, const Condition& shown) {
        // Counted before the resize, so that only output arriving after it can satisfy the wait.
        const std::size_t before = session.bytes_received();
        session.resize(columns, rows);
        return session.wait_for([this, before, &shown](const Screen& screen) {
            // The old frame often meets the condition already, as when the menu is resized to the
            // menu; the grown byte count is what shows that the program has answered.
            return session.bytes_received() > before && shown(screen);
        });
    }
};

TEST_F(ResizeTest, TooSmallAndBackGetsTheMenuDrawnWhole) {
    const std::vector<std::string> menu = frame_of(session.screen());
    // Any output will do here, since only the way back to full size is compared.
    ASSERT_TRUE(resize_and_wait(60, 20, [](const Screen&) { return true; }));
    ASSERT_TRUE(resize_and_wait(80, 25, menu_shown()));
    EXPECT_EQ(frame_of(session.screen()), menu);
    EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));
}

TEST_F(ResizeTest, ALargerWindowKeepsTheMenuAtTheTopLeft) {
    const std::vector<std::string> menu = frame_of(session.screen());
    ASSERT_TRUE(resize_and_wait(100, 30, menu_shown()));
    EXPECT_EQ(frame_of(session.screen()), menu);
    // The 20 columns from 81 to 100 and the five rows from 26 to 30 are what the larger window
    // adds; both must stay blank.
    for (int row = 1; row <= 30; ++row)
        EXPECT_EQ(session.text(81, row, 20), std::string(20, ' ')) << row;
    for (int row = 26; row <= 30; ++row) EXPECT_EQ(session.text(1, row, 80), padded("")) << row;
    EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));

    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_EQ(frame_of(session.screen()), menu);
}

// The fields are used in order: keys leads to shown, which must hold again after the resizes, then
// keys_after leads to shown_after. An empty keys_back means that shown_after is already the menu.
struct WaitingScreen {
    const char* name;
    const char* keys; // from the menu
    Condition shown;
    const char* keys_after; // go on from where the screen stood
    Condition shown_after;
    const char* keys_back; // to the menu
};

TEST_F(ResizeTest, EveryWaitingScreenComesBackAsItWasAndTypingGoesOn) {
    const VerbEntry go = morvex::testing::make_entry("go", "jít", "went", "gone");
    std::vector<VerbEntry> entries = morvex::testing::numbered_entries(24);
    entries.push_back(go);
    const WaitingScreen screens[] = {
        {"the help page", "n", help_shown(), "x", menu_shown(), ""},
        {"a listing pause", "sverbs\r", text_at(1, 24, morvex::testing::PAUSE_ROW), " ",
         text_at(1, 22, listing_row(25, go)), "\r"},
        {"a half-typed drill answer", "bgo\rj", text_at(24, 15, "j "), "ít\rwent\rgone\r",
         text_at(36, 17, "DOBŘE"), "m"},
        {"a half-typed name", "sve", text_at(59, 4, "ve "), "rbs\r",
         text_at(1, 24, morvex::testing::PAUSE_ROW), " \r"},
        {"the score line", "hab", text_at(57, 22, "ab "), "\r", menu_shown(), ""},
    };
    write_file(session.working_directory() / "verbs.slv", morvex::testing::record_bytes(entries));
    write_file(session.working_directory() / "go.slv", morvex::testing::record_bytes({go}));
    for (const WaitingScreen& screen : screens) {
        SCOPED_TRACE(screen.name);
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send(screen.keys);
        ASSERT_TRUE(session.wait_for(screen.shown));
        const std::vector<std::string> frame = frame_of(session.screen());
        const CursorView cursor = session.cursor();

        ASSERT_TRUE(resize_and_wait(80, 23, text_at(1, 1, "Okno terminálu je příliš malé.")));
        ASSERT_TRUE(resize_and_wait(80, 25, screen.shown));
        EXPECT_EQ(frame_of(session.screen()), frame);
        EXPECT_EQ(session.cursor(), cursor);
        // One row short, a view of the same frame with the cursor in it, and back.
        ASSERT_TRUE(resize_and_wait(
            80, 24, [&](const Screen& shown) { return view_top(shown, frame, cursor) >= 0; }));
        ASSERT_TRUE(resize_and_wait(80, 25, screen.shown));
        EXPECT_EQ(frame_of(session.screen()), frame);
        EXPECT_EQ(session.cursor(), cursor);
        session.send(screen.keys_after);
        ASSERT_TRUE(session.wait_for(screen.shown_after));
        session.send(screen.keys_back);
    }
}

} // namespace
} // namespace morvex::e2e
