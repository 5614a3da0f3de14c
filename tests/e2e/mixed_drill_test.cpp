// The mixed drill on a real terminal with the sound switched off: every form shown in its own
// cell in the course of the questions, the answers judged, and afterwards a menu with the sound
// on again and a score line that counts them all.
#include <algorithm>
#include <iterator>

#include "drill_session.hpp"

namespace morvex::e2e {
namespace {

// Every form typed wrong, so that whichever three a question asks, the answer is wrong.
const Forms ALL_WRONG = {"Begin", "začít ", "begun", "began"};
// Each form is missed in this many questions with a chance of 4 in 10 to the 12.
constexpr int MOST_QUESTIONS = 100;

class MixedDrillTest : public MorvexTest {
  protected:
    void SetUp() override {
        MorvexTest::SetUp();
        write_dictionary(session.working_directory(), "slovnik", {BEGIN});
        session.send("y");
        ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::SOUND_OFF_MENU_ROW)));
        ASSERT_TRUE(start_drill(session, "r", "slovnik"));
    }

    // Checks the question on screen and answers it; returns the form it showed.
    int answer_question(const Forms& typed, bool right) {
        const Screen& screen = session.screen();
        const int shown = shown_form(screen);
        if (shown == -1) {
            ADD_FAILURE() << "no single form shown" << screen.dump();
            return -1;
        }
        Forms cells{};
        cells[static_cast<std::size_t>(shown)] = BEGIN[static_cast<std::size_t>(shown)];
        EXPECT_TRUE(answer_row_holds(screen, cells));
        EXPECT_EQ(session.cursor(), (CursorView{GRID_COLUMNS[shown == 0 ? 1 : 0], 15, true}));

        session.send(answers_for(typed, shown));
        EXPECT_TRUE(session.wait_for(return_prompt_on(right ? 18 : 24)));
        cells = typed;
        cells[static_cast<std::size_t>(shown)] = BEGIN[static_cast<std::size_t>(shown)];
        EXPECT_TRUE(answer_row_holds(screen, cells));
        if (right)
            EXPECT_EQ(session.row_text(17), RIGHT_VERDICT_ROW);
        else
            EXPECT_TRUE(right_forms_at(screen, 22, BEGIN));
        return shown;
    }
};

TEST_F(MixedDrillTest, ShowsEveryFormThenTheMenuHasTheSoundOnAndTheScoreCountsEachAnswer) {
    int shown_count[4] = {};
    int questions = 0;
    for (bool every_form_seen = false; !every_form_seen && questions < MOST_QUESTIONS;) {
        if (questions > 0) {
            session.send(" ");
            ASSERT_TRUE(session.wait_for(question_shown()));
        }
        const bool right = questions > 0;
        const int shown = answer_question(right ? BEGIN : ALL_WRONG, right);
        ASSERT_NE(shown, -1);
        ++shown_count[shown];
        ++questions;
        every_form_seen = std::all_of(std::begin(shown_count), std::end(shown_count),
                                      [](int count) { return count > 0; });
    }
    for (int form = 0; form < 4; ++form) EXPECT_GT(shown_count[form], 0) << form;

    session.send("m");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    EXPECT_EQ(session.row_text(12), testing::menu_row(12));
    EXPECT_TRUE(in_colour(session.screen(), 12, {2, 2, YELLOW}));

    session.send("h");
    ASSERT_TRUE(session.wait_for(score_line_shown()));
    const struct {
        std::string text;
        int colour;
    } score_line[] = {{"Celkem procvičeno ", WHITE},
                      {std::to_string(questions), 13},
                      {" slovíček. Z toho ", WHITE},
                      {std::to_string(questions - 1) + " dobře", 10},
                      {" a ", WHITE},
                      {"1 špatně.", LIGHT_RED}};
    std::string line;
    int column = 1;
    for (const auto& piece : score_line) {
        const int length = static_cast<int>(cell_count(piece.text));
        EXPECT_TRUE(in_colour(session.screen(), 22, {column, column + length - 1, piece.colour}));
        line += piece.text;
        column += length;
    }
    EXPECT_EQ(session.row_text(22), padded(line));

    session.send("\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 22, testing::menu_row(22))));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
}

} // namespace
} // namespace morvex::e2e
