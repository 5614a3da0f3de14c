// Judging by exact byte comparison of the three answers read; the shown form's slot is ignored.
#include "drill/answer_judging.hpp"
#include "support/drill_fixture.hpp"

namespace morvex::testing {
namespace {

using Texts = std::array<std::string, 4>;

// The literals here are UTF-8, while answers are compared as code page 852 bytes, so both sides go
// through this. The order of the forms is kept: base, Czech, past simple, past participle.
Texts cp852_texts(const Forms& forms) {
    Texts texts;
    for (std::size_t form = 0; form < 4; ++form) texts[form] = cp852(forms[form]);
    return texts;
}

TEST(AnswerJudgingTest, ShownFormFollowsTheDrillMode) {
    const std::pair<DrillMode, VerbForm> cases[] = {
        {DrillMode::base_form, VerbForm::base_form},
        {DrillMode::czech_form, VerbForm::czech_form},
        {DrillMode::past_simple, VerbForm::past_simple},
        {DrillMode::past_participle, VerbForm::past_participle}};
    for (const auto& [mode, form] : cases) EXPECT_EQ(shown_form(mode), form);
}

TEST(AnswerJudgingTest, OnlyTheSameBytesAreRight) {
    struct Case {
        Forms stored;
        Forms answered; // the base form's slot is the shown one and holds junk
        bool right;
    };
    // No trimming, no folding of case and no leniency about accents: each wrong row differs from
    // the stored forms in a single slot. An empty stored form is matched by an empty answer but
    // not by a space.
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
    for (const Case& c : cases) {
        EXPECT_EQ(answer_is_right(cp852_texts(c.stored), cp852_texts(c.answered),
                                  shown_form(DrillMode::base_form)),
                  c.right)
            << c.answered[1] << "|" << c.answered[2] << "|" << c.answered[3];
    }
}

TEST(AnswerJudgingTest, EachModeComparesTheOtherThreeForms) {
    const Texts forms = cp852_texts(GO);
    for (std::size_t shown = 0; shown < 4; ++shown) {
        // The modes are numbered from 1 and the slots from 0, so slot 0 belongs to mode 1.
        const VerbForm shown_slot = shown_form(static_cast<DrillMode>(shown + 1));
        Texts answers = forms;
        // The junk stays in the answers from here on, so each later refusal comes from the one
        // other slot that is changed.
        answers[shown] = "junk";
        EXPECT_TRUE(answer_is_right(forms, answers, shown_slot)) << shown;
        for (std::size_t wrong = 0; wrong < 4; ++wrong) {
            if (wrong == shown) continue;
            Texts one_wrong = answers;
            // One byte too many in a single slot must be enough to fail; with three slots for each
            // of four modes, that makes twelve refusals.
            one_wrong[wrong] += "x";
            EXPECT_FALSE(answer_is_right(forms, one_wrong, shown_slot)) << shown << " " << wrong;
        }
    }
}

} // namespace
} // namespace morvex::testing
