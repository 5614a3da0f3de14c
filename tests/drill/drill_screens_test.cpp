// The answer grid, the wrong-answer table and the correct-answer cue, cell by cell, with tones.
#include "run/title_banner.hpp"
#include "drill/answer_grid.hpp"
#include "drill/correct_answer_cue.hpp"
#include "drill/wrong_answer_screen.hpp"
#include "support/drill_fixture.hpp"

namespace morvex::testing {
namespace {

using Call = RecordingTone::Call;

// The colours of columns 1 to 70 given as runs of equal colour.
std::vector<std::uint8_t>
grid_row_colours(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    std::vector<std::uint8_t> colours = colour_runs(runs);
    // This guards the expectation itself: runs whose lengths do not add up to 70 are reported
    // here, not as a puzzling mismatch on the screen.
    EXPECT_EQ(colours.size(), 70u);
    return colours;
}

std::vector<std::uint8_t> title_row_colours(std::uint8_t frame) {
    // The first run covers the margin, the left border in column 6 and the blank after it, which
    // is why the first title has 14 columns and the others 15. In all, 7 + 14 + 1 + 15 + 1 + 15 +
    // 1 + 15 + 1 makes 70.
    return grid_row_colours({{7, frame},
                             {14, 9},
                             {1, frame},
                             {15, 11},
                             {1, frame},
                             {15, 3},
                             {1, frame},
                             {15, 13},
                             {1, frame}});
}

// One expected screen row: the text is compared over the whole row, the colours only in columns 1
// to 70, where the table ends.
struct TableLine {
    int row;
    std::string text;
    std::vector<std::uint8_t> colours;
};

void expect_lines(const std::vector<TableLine>& lines) {
    for (const TableLine& line : lines) {
        EXPECT_EQ(row_of(line.row), line.text) << "row " << line.row;
        EXPECT_EQ(colours_of(line.row, 70), line.colours) << "row " << line.row;
    }
}

void set_forms(const Forms& forms) {
    // The program keeps the forms as CP852, one byte a character, while the tests spell them in
    // UTF-8, so they are converted before they are stored.
    for (std::size_t form = 0; form < 4; ++form) run.form_text[form] = cp852(forms[form]);
}

// The grid drawn after the banner, and the cursor where the answers' last Enter leaves it.
void draw_question_grid() {
    // The grid is written from the cursor on, so the banner must come first to bring it down to
    // row 11. The grid then leaves the cursor on row 17, and the move back to row 16 makes the
    // verdict land on row 17 as in a real question.
    TitleBanner();
    AnswerGrid();
    move_cursor(1, 16);
}

using AnswerGridTest = DrillTest;

TEST_F(AnswerGridTest, DrawsRows11To16BelowTheBannerAndLeavesWhiteAtRow17) {
    TitleBanner();
    AnswerGrid();
    const auto white = grid_row_colours({{70, 15}});
    expect_lines({{11, GRID_TOP_ROW, white},
                  {12, GRID_ENGLISH_TITLES_ROW, title_row_colours(15)},
                  {13, GRID_CZECH_TITLES_ROW, title_row_colours(15)},
                  {14, GRID_SEPARATOR_ROW, white},
                  {15, answer_row(), white},
                  {16, GRID_BOTTOM_ROW, white}});
    // The cursor position and the colour are what the next writer inherits, so they are checked as
    // part of the grid's result.
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(console_grid().row, 17);
    EXPECT_EQ(console_grid().colour, 15);
    EXPECT_TRUE(tones.calls.empty());
}

TEST_F(AnswerGridTest, WritesFromWhereverTheCursorStands) {
    // Without a banner and from row 3, the six rows must fill 3 to 8 and leave the cursor on row
    // 9, which shows that no row number is fixed in the grid.
    move_cursor(1, 3);
    AnswerGrid();
    EXPECT_EQ(row_of(3), GRID_TOP_ROW);
    EXPECT_EQ(row_of(7), answer_row());
    EXPECT_EQ(row_of(8), GRID_BOTTOM_ROW);
    EXPECT_EQ(console_grid().row, 9);
}

using WrongAnswerScreenTest = DrillTest;

TEST_F(WrongAnswerScreenTest, DrawsTheVerdictAndTheRightFormsBelowTheGrid) {
    run.sound_on = 1;
    set_forms(GO);
    draw_question_grid();
    WrongAnswerScreen();

    const auto red = grid_row_colours({{70, 12}});
    // Each form has 13 coloured columns, the first in 8 to 20, and the 3 red ones after it are a
    // blank, the border and another blank. The last run is only 2 long because the table ends at
    // column 70.
    const auto forms_colours = grid_row_colours(
        {{7, 12}, {13, 9}, {3, 12}, {13, 11}, {3, 12}, {13, 3}, {3, 12}, {13, 13}, {2, 12}});
    // Row 16 belongs to the question's grid and must stay white; the red begins only below it.
    expect_lines({{16, GRID_BOTTOM_ROW, grid_row_colours({{70, 15}})},
                  {18, GRID_TOP_ROW, red},
                  {19, GRID_ENGLISH_TITLES_ROW, title_row_colours(12)},
                  {20, GRID_CZECH_TITLES_ROW, title_row_colours(12)},
                  {21, GRID_SEPARATOR_ROW, red},
                  {22, right_forms_row(GO), forms_colours},
                  {23, GRID_BOTTOM_ROW, red}});
    EXPECT_EQ(row_of(17), WRONG_VERDICT_ROW);
    // The verdict's 11 characters start in column 34 and end in column 44, and the blanks before
    // them carry the same colour. Its 140 is the table's 12 plus 128.
    for (int column = 1; column <= 44; ++column) EXPECT_EQ(colour_at(column, 17), 140) << column;
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(console_grid().row, 24);
    EXPECT_EQ(console_grid().colour, 7);
    EXPECT_EQ(run.drill_score.wrong_count, 1);
    EXPECT_EQ(run.drill_score.correct_count, 0);
}

TEST_F(WrongAnswerScreenTest, RightJustifiesEveryFormIn13Columns) {
    struct Case {
        std::string form;
        std::string cell;
    };
    // The cases run from an empty form to one of 12 letters, which still gets one blank in front.
    // "předminulý" has 10 characters but 12 bytes in UTF-8, so its 3 blanks show that the padding
    // counts characters.
    const Case cases[] = {{"", std::string(13, ' ')},
                          {"abcdefghijkl", " abcdefghijkl"},
                          {"x", std::string(12, ' ') + "x"},
                          {"předminulý", "   předminulý"}};
    const int columns[] = {8, 24, 40, 56};
    for (const Case& c : cases) {
        // All four cells get the same form, so one expected text serves every column.
        set_forms({c.form, c.form, c.form, c.form});
        draw_question_grid();
        WrongAnswerScreen();
        for (int column : columns) {
            EXPECT_EQ(text_of(column, 22, 13), c.cell) << c.form << " at " << column;
            // The border stands 14 columns after the start of each cell, at 22 for the first, and
            // must not shift with the length of the form.
            EXPECT_EQ(text_of(column + 14, 22, 1), "║") << c.form << " at " << column;
        }
    }
}

TEST_F(WrongAnswerScreenTest, BuzzesBeforeTheVerdictOnlyWhenTheSoundIsOne) {
    struct Case {
        std::uint8_t sound_on;
        std::vector<Call> calls;
    };
    // The value 2 is there to show that the sound plays for exactly 1 and not for every value
    // other than zero.
    const Case cases[] = {
        {1, {{Call::on, 150}, {Call::wait, 800}, {Call::off, 0}}}, {0, {}}, {2, {}}};
    for (const Case& c : cases) {
        // Calls and screens pile up in the recorder, so both are emptied before each case;
        // otherwise the silent cases would still find the first one's buzz.
        tones.calls.clear();
        tones.screens_at_tone_on.clear();
        run.sound_on = c.sound_on;
        set_forms(GO);
        draw_question_grid();
        WrongAnswerScreen();
        EXPECT_EQ(tones.calls, c.calls) << int{c.sound_on};
        EXPECT_EQ(text_of(34, 17, 11), "ŠPATNĚ  !!!") << int{c.sound_on};
        EXPECT_EQ(text_of(6, 22, 1), "║") << int{c.sound_on};
        // The tone sounds while the verdict row is still empty.
        for (const ScreenGrid& screen : tones.screens_at_tone_on)
            EXPECT_EQ(row_utf8(screen.rows[17 - 1]), std::string(80, ' '));
    }
}

TEST_F(WrongAnswerScreenTest, WrongCountWrapsAfter65535) {
    // The counter has 16 bits: 65535 plus 1 gives 0, and the next wrong answer counts on from
    // there to 1. No grid is drawn first, since the count does not depend on the screen.
    run.drill_score.wrong_count = 65535;
    WrongAnswerScreen();
    EXPECT_EQ(run.drill_score.wrong_count, 0);
    WrongAnswerScreen();
    EXPECT_EQ(run.drill_score.wrong_count, 1);
}

using CorrectAnswerCueTest = DrillTest;

TEST_F(CorrectAnswerCueTest, WritesDobreOnRow17ThenPlaysTheRisingTune) {
    run.sound_on = 1;
    draw_question_grid();
    CorrectAnswerCue();
    EXPECT_EQ(row_of(17), RIGHT_VERDICT_ROW);
    for (int column = 1; column <= 40; ++column) EXPECT_EQ(colour_at(column, 17), 10) << column;
    EXPECT_EQ(row_of(16), GRID_BOTTOM_ROW);
    EXPECT_EQ(console_grid().column, 1);
    EXPECT_EQ(console_grid().row, 18);
    EXPECT_EQ(tones.calls, (std::vector<Call>{{Call::on, 250},
                                              {Call::wait, 270},
                                              {Call::on, 300},
                                              {Call::wait, 250},
                                              {Call::on, 350},
                                              {Call::wait, 300},
                                              {Call::off, 0}}));
    // Without a recorded screen the index 0 below would be out of range, so the test has to stop
    // here.
    ASSERT_FALSE(tones.screens_at_tone_on.empty());
    // At the first tone the verdict must already be on the screen, the reverse of the buzz, which
    // sounds before its verdict. The substring is cut in bytes: 35 blanks come first, and the word
    // takes 6 because "Ř" has two.
    EXPECT_EQ(row_utf8(tones.screens_at_tone_on[0].rows[17 - 1]).substr(35, 6), "DOBŘE");
    EXPECT_EQ(run.drill_score.correct_count, 1);
    EXPECT_EQ(run.drill_score.wrong_count, 0);
}

TEST_F(CorrectAnswerCueTest, CountsWithoutATuneWhenTheSoundIsNotOne) {
    for (const std::uint8_t sound : {std::uint8_t{0}, std::uint8_t{2}}) {
        run.sound_on = sound;
        draw_question_grid();
        CorrectAnswerCue();
        EXPECT_EQ(text_of(36, 17, 5), "DOBŘE");
    }
    // This and the count are checked after both passes: neither value of the sound may leave a
    // call, and each pass adds one right answer.
    EXPECT_TRUE(tones.calls.empty());
    EXPECT_EQ(run.drill_score.correct_count, 2);
}

TEST_F(CorrectAnswerCueTest, CorrectCountWrapsAfter65535) {
    // The same 16-bit wrap as for wrong answers, checked apart because each verdict raises its own
    // counter.
    run.drill_score.correct_count = 65535;
    CorrectAnswerCue();
    EXPECT_EQ(run.drill_score.correct_count, 0);
}

} // namespace
} // namespace morvex::testing
