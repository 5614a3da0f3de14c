// Judging by exact byte comparison of the three answers read; the shown form's slot is ignored.
#include "drill/answer_judging.hpp"
#include "drill_fixture.hpp"

namespace morvex::testing {
namespace {

using AnswerJudgingTest = DrillTest;

TEST_F(AnswerJudgingTest, ShownFormFollowsTheDrillMode) {
    const std::pair<DrillMode, VerbForm> cases[] = {
        {DrillMode::base_form, VerbForm::base_form},
        {DrillMode::czech_form, VerbForm::czech_form},
        {DrillMode::past_simple, VerbForm::past_simple},
        {DrillMode::past_participle, VerbForm::past_participle}};
    for (const auto& [mode, form] : cases) {
        run.drill_mode = mode;
        EXPECT_EQ(shown_form(mode), form);
    }
}

TEST_F(AnswerJudgingTest, OnlyTheSameBytesAreRight) {
    struct Case {
        Forms stored;
        Forms answered; // the base form's slot is the shown one and holds junk
        bool right;
    };
    const Case cases[] = {
        {GO, {"?", "jít", "went", "gone"}, true},
        {GO, {"?", "jít", "went", "Gone"}, false},
        {GO, {"?", "jít", "went ", "gone"}, false},
        {GO, {"?", " jít", "went", "gone"}, false},
        {GO, {"?", "jit", "went", "gone"}, false},
        {GO, {"?", "", "went", "gone"}, false},
        {{"be", "", "was", "been"}, {"?", "", "was", "been"}, true},
        {{"be", "", "was", "been"}, {"?", " ", "was", "been"}, false},
        {{"", "", "", ""}, {"?", "", "", ""}, true},
        {GO, {"?", "jít", "went", "gone and more"}, false},
        // A stored form has at most 12 bytes, so one byte more is wrong even if it begins alike.
        {{"x", "abcdefghijkl", "y", "z"}, {"?", "abcdefghijklm", "y", "z"}, false},
    };
    run.drill_mode = DrillMode::base_form;
    for (const Case& c : cases) {
        for (std::size_t form = 0; form < 4; ++form) {
            run.form_text[form] = cp852(c.stored[form]);
            run.answer_text[form] = cp852(c.answered[form]);
        }
        EXPECT_EQ(answer_is_right(run.form_text, run.answer_text, shown_form(run.drill_mode)),
                  c.right)
            << c.answered[1] << "|" << c.answered[2] << "|" << c.answered[3];
    }
}

TEST_F(AnswerJudgingTest, EachModeComparesTheOtherThreeForms) {
    for (std::size_t shown = 0; shown < 4; ++shown) {
        run.drill_mode = static_cast<DrillMode>(shown + 1);
        for (std::size_t form = 0; form < 4; ++form) {
            run.form_text[form] = cp852(GO[form]);
            run.answer_text[form] = form == shown ? "junk" : cp852(GO[form]);
        }
        EXPECT_TRUE(answer_is_right(run.form_text, run.answer_text, shown_form(run.drill_mode)))
            << shown;
        for (std::size_t wrong = 0; wrong < 4; ++wrong) {
            if (wrong == shown) continue;
            const std::string kept = run.answer_text[wrong];
            run.answer_text[wrong] += "x";
            EXPECT_FALSE(
                answer_is_right(run.form_text, run.answer_text, shown_form(run.drill_mode)))
                << shown << " " << wrong;
            run.answer_text[wrong] = kept;
        }
    }
}

} // namespace
} // namespace morvex::testing
