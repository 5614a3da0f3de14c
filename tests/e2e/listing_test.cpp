// The dictionary listing on a real terminal: the table in its colours with forms read from CP852,
// the eleven pauses of a long dictionary each answered with a key, a two-code key at a pause,
// and the menu after Enter.
#include "dictionary_screens.hpp"

namespace morvex::e2e {
namespace {

constexpr int NAME_COLUMN = 59;
const std::string PRIVETIVEJSI_852 = "p\xFD\xA1v\xD8tiv\xD8j\xE7\xA1"; // přívětivější

class ListingTest : public MorvexTest {
  protected:
    // Writes the dictionary, chooses the listing and types the name with its Enter.
    ::testing::AssertionResult list(const std::string& name, std::string_view bytes) {
        write_file(session.working_directory() / (name + ".slv"), bytes);
        session.send("s");
        if (auto prompt = session.wait_for(text_at(1, 4, LISTING_NAME_PROMPT)); !prompt)
            return prompt;
        session.send(name + "\r");
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ListingTest, ShowsTheTitleThePromptAndTheTableInTheirColoursThenEnterGoesBack) {
    const std::string dictionary =
        // The bytes behind a field's text are never shown.
        record(field(2, "goXXXXXXXXXX"), field(JIT_852), field("went"), field("gone")) +
        record(field("lie"), field(LEZET_852), field("lay"), field("lain")) +
        // Twelve letters fill a cell; the last cell is one column wider.
        record(field("abcdefghijkl"), field(""), field(PRIVETIVEJSI_852), field("yzabcdefghij"));
    ASSERT_TRUE(list("verbs", dictionary));
    ASSERT_TRUE(session.wait_for(enter_prompt_on(12)));

    const Screen& screen = session.screen();
    EXPECT_EQ(session.row_text(1), padded(""));
    EXPECT_TRUE(row_shows(screen, 2, LISTING_TITLE_ROW, {{1, 80, 10}}));
    EXPECT_EQ(session.row_text(3), padded(""));
    EXPECT_TRUE(row_shows(screen, 4, padded(LISTING_NAME_PROMPT + "verbs"),
                          {{1, 46, 15}, {47, 51, 14}, {52, 58, 15}, {NAME_COLUMN, 80, 14}}));
    EXPECT_TRUE(header_at(screen, 5, LISTING_HEADING_ROW));
    EXPECT_TRUE(entry_row_at(screen, 8, entry_row(1, "go", "jít", "went", "gone")));
    EXPECT_TRUE(entry_row_at(screen, 9, entry_row(2, "lie", "ležet", "lay", "lain")));
    EXPECT_TRUE(
        entry_row_at(screen, 10, entry_row(3, "abcdefghijkl", "", "přívětivější", "yzabcdefghij")));
    EXPECT_TRUE(bottom_border_at(screen, 11));
    EXPECT_TRUE(enter_prompt_at(screen, 12));
    for (int row = 13; row <= 25; ++row) EXPECT_EQ(session.row_text(row), padded("")) << row;
    EXPECT_EQ(session.cursor(), (CursorView{1, 13, true}));

    session.send("\r");
    EXPECT_TRUE(session.wait_for(menu_shown()));
}

// Each pause shows one header, twenty rows and the pause line, with the cursor on the empty
// bottom row; the first header is the listing's own, every later one the pause's.
TEST_F(ListingTest, TwoHundredFiftyEntriesPauseElevenTimesAndAnyKeyGoesOn) {
    const char* const pause_keys[] = {"x", " ", "\r", "7", "N", "\t", "\x1b", "a", "Z", ".", "0"};
    ASSERT_TRUE(list("long", record_bytes(numbered_entries(250))));
    const Screen& screen = session.screen();
    for (int pause = 1; pause <= 11; ++pause) {
        const int last_row = 20 * pause;
        SCOPED_TRACE("pause after row " + std::to_string(last_row));
        ASSERT_TRUE(session.wait_for(paused_below(numbered_row(last_row))));
        EXPECT_TRUE(header_at(screen, 1, pause == 1 ? LISTING_HEADING_ROW : PAUSE_HEADING_ROW));
        for (int k = 0; k < 20; ++k)
            EXPECT_TRUE(entry_row_at(screen, 4 + k, numbered_row(last_row - 19 + k)));
        EXPECT_TRUE(pause_line_at(screen, 24));
        EXPECT_EQ(session.row_text(25), padded(""));
        EXPECT_EQ(session.cursor(), (CursorView{1, 25, true}));
        session.send(pause_keys[pause - 1]);
    }

    // Rows 221 to 250 follow the last header without a pause.
    ASSERT_TRUE(session.wait_for(enter_prompt_on(24)));
    for (int k = 0; k < 22; ++k) EXPECT_TRUE(entry_row_at(screen, 1 + k, numbered_row(229 + k)));
    EXPECT_TRUE(bottom_border_at(screen, 23));
    EXPECT_TRUE(enter_prompt_at(screen, 24));
    EXPECT_EQ(session.cursor(), (CursorView{1, 25, true}));
    session.send("\r");
    EXPECT_TRUE(session.wait_for(menu_shown()));
}

// Up arrow reaches the program as a zero and its scan code: the first ends this pause, the
// second the next one.
TEST_F(ListingTest, ACursorKeyAtAPauseEndsItAndTheNextPause) {
    ASSERT_TRUE(list("d", record_bytes(numbered_entries(41))));
    ASSERT_TRUE(session.wait_for(paused_below(numbered_row(20))));
    session.send_key(Key::up);

    ASSERT_TRUE(session.wait_for(enter_prompt_on(24)));
    const Screen& screen = session.screen();
    for (int k = 0; k < 17; ++k) EXPECT_TRUE(entry_row_at(screen, 1 + k, numbered_row(24 + k)));
    EXPECT_TRUE(pause_line_at(screen, 18));
    EXPECT_TRUE(header_at(screen, 19, PAUSE_HEADING_ROW));
    EXPECT_TRUE(entry_row_at(screen, 22, numbered_row(41)));
    EXPECT_TRUE(bottom_border_at(screen, 23));
    session.send("\r");
    EXPECT_TRUE(session.wait_for(menu_shown()));
}

} // namespace
} // namespace morvex::e2e
