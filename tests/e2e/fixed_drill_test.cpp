// The four fixed drills on a real terminal over a one-verb dictionary: the question under the
// banner, a right answer and its "DOBŘE", a wrong one with its blinking verdict and the table of
// the right forms, each prompt, the way back to the menu and out of the run, and an answer long
// enough to scroll the screen.
#include "drill_session.hpp"

namespace morvex::e2e {
namespace {

constexpr int LIGHT_GREEN = 10;
constexpr int BLINKING_LIGHT_RED = 140;

struct FixedDrill {
    const char* key;
    int shown;
    // What the learner types in the wrong question; the shown form's element is not typed.
    Forms wrong;
    const char* fault;
};

const FixedDrill FIXED_DRILLS[] = {
    {"b", 0, {"", "zacít", "began", "begun"}, "a háček missing"},
    {"c", 1, {"Begin", "", "began", "begun"}, "a capital letter"},
    {"i", 2, {"begin", "začít", "", "begun "}, "a trailing blank"},
    {"t", 3, {"begin", "začít", "begun", ""}, "the participle for the past"},
};

void PrintTo(const FixedDrill& drill, std::ostream* out) {
    *out << "key " << drill.key;
}

// What the screen shows while a tone sounds: everything written before it, the cursor at column 1
// of the row where the next text goes, and nothing from that row down.
Condition verdict_without_prompt_on(int row) {
    return [row](const Screen& screen) {
        return screen.cursor().column == 1 && screen.cursor().row == row &&
               blank_from(screen, row) && text_at(6, 16, "╚")(screen);
    };
}

class FixedDrillTest : public MorvexTest, public ::testing::WithParamInterface<FixedDrill> {
  protected:
    void SetUp() override {
        MorvexTest::SetUp();
        write_dictionary(session.working_directory(), "slovnik", {BEGIN});
        menu_banner = banner_of(session.screen());
        ASSERT_TRUE(start_drill(session, GetParam().key, "slovnik"));
    }

    // The typed forms with the shown one in its cell.
    Forms cells_with(const Forms& typed) const {
        Forms cells = typed;
        cells[static_cast<std::size_t>(GetParam().shown)] =
            BEGIN[static_cast<std::size_t>(GetParam().shown)];
        return cells;
    }

    std::vector<std::string> menu_banner;
};

TEST_P(FixedDrillTest, RightThenWrongThenBackToTheMenuAndOut) {
    const int shown = GetParam().shown;
    const Screen& screen = session.screen();
    Forms only_shown{};
    only_shown[static_cast<std::size_t>(shown)] = BEGIN[static_cast<std::size_t>(shown)];
    {
        SCOPED_TRACE("the question");
        EXPECT_EQ(banner_of(screen), menu_banner);
        EXPECT_TRUE(table_head_at(screen, 11, WHITE));
        EXPECT_TRUE(answer_row_holds(screen, only_shown));
        EXPECT_TRUE(bottom_border_at(screen, 16, WHITE));
        EXPECT_EQ(session.cursor(), (CursorView{GRID_COLUMNS[shown == 0 ? 1 : 0], 15, true}));
    }
    {
        SCOPED_TRACE("the right answer");
        session.send(answers_for(BEGIN, shown));
        // The tune plays with the verdict already on the screen and the prompt not yet.
        ASSERT_TRUE(session.wait_for(verdict_without_prompt_on(18)));
        EXPECT_EQ(session.row_text(17), RIGHT_VERDICT_ROW);
        ASSERT_TRUE(session.wait_for(return_prompt_on(18)));
        EXPECT_EQ(banner_of(screen), menu_banner);
        EXPECT_TRUE(table_head_at(screen, 11, WHITE));
        EXPECT_TRUE(answer_row_holds(screen, BEGIN));
        EXPECT_TRUE(bottom_border_at(screen, 16, WHITE));
        EXPECT_EQ(session.row_text(17), RIGHT_VERDICT_ROW);
        EXPECT_TRUE(in_colour(screen, 17, {36, 40, LIGHT_GREEN}));
        EXPECT_TRUE(return_prompt_at(screen, 18));
        EXPECT_TRUE(blank_from(screen, 19));
    }
    {
        SCOPED_TRACE(std::string("the wrong answer: ") + GetParam().fault);
        session.send(" ");
        ASSERT_TRUE(session.wait_for(question_shown()));
        EXPECT_TRUE(answer_row_holds(screen, only_shown));
        session.send(answers_for(GetParam().wrong, shown));
        // The buzz sounds before the verdict is written.
        ASSERT_TRUE(session.wait_for(verdict_without_prompt_on(17)));
        EXPECT_TRUE(answer_row_holds(screen, cells_with(GetParam().wrong)));
        ASSERT_TRUE(session.wait_for(return_prompt_on(24)));
        EXPECT_EQ(banner_of(screen), menu_banner);
        EXPECT_TRUE(table_head_at(screen, 11, WHITE));
        EXPECT_TRUE(answer_row_holds(screen, cells_with(GetParam().wrong)));
        EXPECT_TRUE(bottom_border_at(screen, 16, WHITE));
        EXPECT_EQ(session.row_text(17), WRONG_VERDICT_ROW);
        EXPECT_TRUE(in_colour(screen, 17, {1, 80, BLINKING_LIGHT_RED}));
        EXPECT_TRUE(table_head_at(screen, 18, LIGHT_RED));
        EXPECT_TRUE(right_forms_at(screen, 22, BEGIN));
        EXPECT_TRUE(bottom_border_at(screen, 23, LIGHT_RED));
        EXPECT_TRUE(return_prompt_at(screen, 24));
        EXPECT_TRUE(blank_from(screen, 25));
    }

    session.send("m");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    EXPECT_EQ(session.row_text(12), testing::menu_row(12));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
}

// The longest line the console takes, typed for the participle from column 56: it runs over the
// frame and on over two more rows, and the verdict's table then reaches past row 25, so the
// terminal has to scroll the whole question up by one row.
TEST(LongAnswerTest, ALineOverThreeRowsIsWrongAndItsVerdictScrollsTheQuestionUp) {
    PtySession session;
    ASSERT_TRUE(session.wait_for(menu_shown()));
    const std::vector<std::string> menu = frame_of(session.screen());
    write_dictionary(session.working_directory(), "slovnik", {BEGIN});
    ASSERT_TRUE(start_drill(session, "b", "slovnik"));
    const std::string longest(126, 'q');
    session.send("začít\rbegan\r" + longest + "\r");
    ASSERT_TRUE(session.wait_for(return_prompt_on(25)));

    const Screen& screen = session.screen();
    const std::vector<std::string> frame = frame_of(screen);
    EXPECT_EQ(std::vector(frame.begin(), frame.begin() + 9),
              std::vector(menu.begin() + 1, menu.begin() + 10));
    EXPECT_TRUE(table_head_at(screen, 10, WHITE));
    EXPECT_EQ(session.row_text(14),
              "     ║ begin         ║ začít         ║ began         ║ " + longest.substr(0, 25));
    EXPECT_EQ(session.row_text(15), longest.substr(25, 80));
    EXPECT_EQ(session.row_text(16), padded(longest.substr(105)));
    for (int row = 14; row <= 16; ++row)
        EXPECT_TRUE(in_colour(screen, row, {row == 14 ? 56 : 1, 80, FORM_COLOURS[3]})) << row;
    EXPECT_EQ(session.row_text(17), padded(""));
    EXPECT_EQ(session.row_text(18), WRONG_VERDICT_ROW);
    EXPECT_TRUE(in_colour(screen, 18, {1, 80, BLINKING_LIGHT_RED}));
    EXPECT_TRUE(table_head_at(screen, 19, LIGHT_RED));
    EXPECT_TRUE(right_forms_at(screen, 23, BEGIN));
    EXPECT_TRUE(bottom_border_at(screen, 24, LIGHT_RED));
    EXPECT_TRUE(return_prompt_at(screen, 25));
}

INSTANTIATE_TEST_SUITE_P(EachShownForm, FixedDrillTest, ::testing::ValuesIn(FIXED_DRILLS),
                         [](const ::testing::TestParamInfo<FixedDrill>& drill) {
                             return std::string("key_") + drill.param.key;
                         });

} // namespace
} // namespace morvex::e2e
