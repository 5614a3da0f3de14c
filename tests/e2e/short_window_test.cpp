// A window one row short of the screen (80 x 24, which xterm keeps whatever the program asks):
// every screen runs there as in a window that holds it, seen through a view of 24 of its rows
// that holds the cursor's row, beside the same keys in an 80 x 25 window.
#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

// One row less than the 25 of the whole screen, so a view can start at two places: top 0 shows
// rows 1 to 24, top 1 shows rows 2 to 25.
constexpr int SHORT_ROWS = 24;

struct Step {
    const char* name;
    std::string keys;
    Condition shown; // on the whole screen
    int top;         // the whole screen's rows above the view
};

class ShortWindowTest : public ::testing::Test {
  protected:
    // Both programs must show the same entries, so both directories get the files. The single verb
    // in go.slv makes the drill's answers known in advance; the 45 in verbs.slv take the listing
    // through two pauses.
    void SetUp() override {
        for (PtySession* session : {&whole, &short_window}) {
            write_file(session->working_directory() / "go.slv",
                       testing::record_bytes({testing::make_entry("go", "jít", "went", "gone")}));
            write_file(session->working_directory() / "verbs.slv",
                       testing::record_bytes(testing::numbered_entries(45)));
        }
    }

    // The whole window goes first: once it reaches the step's state, its frame and cursor are what
    // the short one is measured against. A failed ASSERT leaves this method, and the later steps
    // are not played.
    void play(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            whole.send(step.keys);
            short_window.send(step.keys);
            ASSERT_TRUE(whole.wait_for(step.shown));
            const std::vector<std::string> frame = frame_of(whole.screen());
            const CursorView cursor = whole.cursor();
            // view_top is negative while no view of the frame matches, so this wait accepts either
            // position. The exact one is checked afterwards, and a wrong one is reported without
            // stopping the steps.
            ASSERT_TRUE(short_window.wait_for([&](const Screen& screen) {
                return view_top(screen, frame, cursor) >= 0;
            })) << whole.screen().dump();
            EXPECT_EQ(view_top(short_window.screen(), frame, cursor), step.top);
        }
    }

    PtySession whole;
    PtySession short_window{{}, SHORT_ROWS};
};

const Condition MENU = menu_shown();
const Condition RETURN_PROMPT = shown_in_some_row(1, "Pro návrat do hlavního menu");

// The first step sends nothing and just waits for the menu. The entries' prompts stand on rows 8
// and 13 and the final count on row 18, all within the top 24 rows, so the view stays at the top.
TEST_F(ShortWindowTest, TheMenuHelpAndACreationShowWithTheCursorInView) {
    play({
        {"the first menu", "", MENU, 0},
        {"the help page", "n", help_shown(), 0},
        {"the menu after the help page", " ", MENU, 0},
        {"the creation's name prompt", "v", text_at(1, 4, testing::CREATING_NAME_PROMPT), 0},
        {"the count prompt", "novy\r", text_at(1, 6, testing::COUNT_PROMPT), 0},
        {"the first entry's prompt", "2\r", text_at(1, 8, " 1. Zadej zakladni tvar : "), 0},
        {"the second entry's prompt", "go\rjít\rwent\rgone\r",
         text_at(1, 13, " 2. Zadej zakladni tvar : "), 0},
        {"the count of entries", "be\rbýt\rwas\rbeen\r",
         text_at(1, 18, "Počet slovíček ve slovníku : 2"), 0},
        {"the menu after the creation", "\r", MENU, 0},
    });
}

TEST_F(ShortWindowTest, AListingThroughItsPausesShowsEachPauseAndTheEnd) {
    play({
        {"the listing's name prompt", "s", text_at(1, 4, testing::LISTING_NAME_PROMPT), 0},
        {"the first pause", "verbs\r", text_at(1, 24, testing::PAUSE_ROW), 1},
        {"the second pause", " ", text_at(1, 24, testing::PAUSE_ROW), 1},
        {"the listing's end", " ", listing_footer_shown(), 1},
        {"the menu after the listing", "\r", MENU, 0},
    });
}

// The four Enters type no new form, so the correction only walks through the entry; the adding
// then lists the same file.
TEST_F(ShortWindowTest, CorrectingAndAddingShowEachPrompt) {
    play({
        {"the correction's name prompt", "o",
         shown_in_some_row(1, "Zadej název slovníku, ze ktereho"), 0},
        {"the correction's listing", "go\r", listing_footer_shown(), 0},
        {"the entry's number", "\r", shown_in_some_row(1, testing::ENTRY_NUMBER_PROMPT), 0},
        {"the entry's forms", "1\r", shown_in_some_row(1, testing::CORRECTING_BASE_PROMPT), 0},
        {"the listing again", "\r\r\r\r", listing_footer_shown(), 0},
        {"the question to go on", "\r", shown_in_some_row(1, testing::CONTINUE_QUESTION), 0},
        {"the menu after the correction", "n", MENU, 0},
        {"the adding's listing", "pgo\r", listing_footer_shown(), 0},
        {"the new entry's prompt", "\r", shown_in_some_row(1, testing::ADDING_BASE_PROMPT), 0},
        {"the listing with the new entry", "be\rbýt\rwas\rbeen\r", listing_footer_shown(), 0},
        {"the menu after adding", "\r", MENU, 0},
    });
}

TEST_F(ShortWindowTest, ADrillShowsItsQuestionsAndBothVerdicts) {
    // A question is recognised by where the cursor waits, column 24 of row 15, and not by its
    // text.
    const Condition question = cursor_at(24, 15);
    // The name is asked on row 25, which only the view from row 2 holds; the question on row 15
    // goes with the view at the top again.
    play({
        {"the drill's name prompt", "b", text_at(1, 25, "Zadej název slovníku"), 1},
        {"a question", "go\r", question, 0},
        {"a right answer", "jít\rwent\rgone\r", RETURN_PROMPT, 0},
        {"the next question", " ", question, 0},
        {"a wrong answer", "x\rx\rx\r", shown_in_some_row(34, "ŠPATNĚ  !!!"), 0},
        {"the menu after the drill", "m", MENU, 0},
    });
}

} // namespace
} // namespace morvex::e2e
