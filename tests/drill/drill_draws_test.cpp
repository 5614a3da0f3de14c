// The random draws of the drill: one entry per question, then in a mixed drill one form, both
// uniform, and every form of a mixed drill shown in its own cell.
#include <cstdio>

#include "drill/drill_loop.hpp"
#include "support/drill_fixture.hpp"

namespace morvex::testing {
namespace {

// A uniform draw exceeds these chi-square values once in a million runs (p = 1e-6).
constexpr double CHI_SQUARE_LIMIT_3_DEGREES = 30.66;
constexpr double CHI_SQUARE_LIMIT_9_DEGREES = 44.81;

// Entry n gets the letter n places into the alphabet, tripled: entry 1 is aaa, aaať, aaaed, aaaen
// and entry 10 starts with jjj. No form appears twice in the list, so answers meant for another
// entry or another form would be judged wrong.
std::vector<Forms> ten_verbs() {
    std::vector<Forms> verbs;
    for (char letter = 'a'; letter < 'a' + 10; ++letter) {
        const std::string stem(3, letter);
        verbs.push_back({stem, stem + "ť", stem + "ed", stem + "en"});
    }
    return verbs;
}

// Sums the squared deviations from the mean count, divided by that mean. The degrees of freedom
// are one less than the number of counts, so ten entries go with the 9-degree limit and four forms
// with the 3-degree one. Counts of 30 and 10 have a mean of 20 and give 100/20 + 100/20 = 10. The
// counts must not be empty or all zero, because both divide by zero.
double chi_square(const std::vector<int>& counts) {
    double total = 0;
    for (int count : counts) total += count;
    const double expected = total / static_cast<double>(counts.size());
    double sum = 0;
    for (int count : counts) sum += (count - expected) * (count - expected) / expected;
    return sum;
}

std::string counts_text(const std::vector<int>& counts) {
    std::string text;
    for (int count : counts) text += " " + std::to_string(count);
    return text;
}

using DrillDrawsTest = DrillTest;

TEST_F(DrillDrawsTest, MixedDrillDrawsEntriesAndFormsUniformly) {
    constexpr std::size_t QUESTIONS = 4000;
    seed_random();
    const std::vector<Forms> verbs = ten_verbs();
    const std::string name = write_dictionary("ten", verbs);
    enter_drill('R', DrillMode::base_form);
    keys.type(name + "\n");
    // Only the name is queued up front. The handler set here supplies the answers as the questions
    // come and ends the drill with the default last key, m.
    answer_every_question(verbs, QUESTIONS);

    DrillLoop();

    // The expected counts rest on this total: 4000 questions give a mean of 400 per entry and 1000
    // per form.
    ASSERT_EQ(drawn.size(), QUESTIONS);
    std::vector<int> entries(10), modes(4);
    for (const Drawn& question : drawn) {
        // These two asserts stop the test before a number outside 1 to 10 could index past the ten
        // counters.
        ASSERT_GE(question.entry_number, 1);
        ASSERT_LE(question.entry_number, 10);
        ++entries[question.entry_number - 1u];
        // Modes are numbered from 1, so mode 1 is counted in slot 0 and mode 4 in slot 3.
        ++modes[static_cast<std::size_t>(question.mode) - 1];
    }
    const double entry_chi = chi_square(entries);
    const double mode_chi = chi_square(modes);
    std::printf("entries:%s chi-square %.2f (9 degrees)\nforms:%s chi-square %.2f (3 degrees)\n",
                counts_text(entries).c_str(), entry_chi, counts_text(modes).c_str(), mode_chi);
    EXPECT_LT(entry_chi, CHI_SQUARE_LIMIT_9_DEGREES) << counts_text(entries);
    EXPECT_LT(mode_chi, CHI_SQUARE_LIMIT_3_DEGREES) << counts_text(modes);
    EXPECT_EQ(run.drill_score.correct_count, QUESTIONS);
}

TEST_F(DrillDrawsTest, EachQuestionDrawsTheEntryAndThenInAMixedDrillTheForm) {
    constexpr std::size_t QUESTIONS = 30;
    const std::vector<Forms> verbs = ten_verbs();
    const std::string name = write_dictionary("ten", verbs);
    for (const bool mixed : {true, false}) {
        SCOPED_TRACE(mixed ? "mixed" : "fixed");
        // A fresh console starts the generator from the same state each time.
        attach_console(keys, tones);
        std::vector<Drawn> expected;
        for (std::size_t question = 0; question < QUESTIONS; ++question) {
            // This replays the draws the drill is expected to make, in the same order and with the
            // same bounds. A fixed drill has no second draw, so a drill that drew a form anyway
            // would move the sequence on and its entries would no longer match.
            const auto entry = static_cast<std::uint16_t>(random_below(10) + 1);
            const auto mode =
                mixed ? static_cast<DrillMode>(random_below(4) + 1) : DrillMode::past_simple;
            expected.push_back({entry, mode});
        }
        // The prediction above has used up draws, so the generator must go back to its starting
        // state before the drill runs. Otherwise the drill would continue the sequence instead of
        // repeating it.
        attach_console(keys, tones);
        drawn.clear();
        // In the mixed round the mode passed here is just a starting value that the drawn forms
        // must replace. In the fixed round it has to stay.
        enter_drill(mixed ? 'r' : 'I', DrillMode::past_simple);
        keys.type(name + "\n");
        answer_every_question(verbs, QUESTIONS);

        DrillLoop();

        ASSERT_EQ(drawn.size(), QUESTIONS);
        for (std::size_t question = 0; question < QUESTIONS; ++question) {
            EXPECT_EQ(drawn[question].entry_number, expected[question].entry_number) << question;
            EXPECT_EQ(drawn[question].mode, expected[question].mode) << question;
        }
    }
}

TEST_F(DrillDrawsTest, MixedDrillShowsEveryFormInItsCellAndAsksTheOthers) {
    constexpr std::size_t QUESTIONS = 200;
    constexpr int GRID_COLUMNS[] = {8, 24, 40, 56};
    constexpr std::uint8_t COLOURS[] = {9, 11, 3, 13};
    seed_random();
    const std::string name = write_dictionary("one", {GO});
    enter_drill('r', DrillMode::base_form);
    keys.type(name + "\n");
    answer_every_question({GO}, QUESTIONS);
    std::vector<int> shown_count(4);
    // The answering handler is kept and called at the end of the new one. The checks must come
    // first, since the handler fills the key queue and the condition below would then be false.
    const auto answer = keys.before_key;
    keys.before_key = [&] {
        const ScreenGrid& grid = console_grid();
        const std::size_t shown = static_cast<std::size_t>(run.drill_mode) - 1;
        // This is the condition the answering handler uses, so the checks run once per question,
        // before its first answer key is read.
        if (keys.keys_left() == 0 && grid.row == 15) {
            ++shown_count[shown];
            const int column = GRID_COLUMNS[shown];
            // CP852 has one byte per character, so the size is the width in screen cells: jít
            // takes 4 bytes in UTF-8 but 3 cells.
            const int length = static_cast<int>(cp852(GO[shown]).size());
            EXPECT_EQ(text_of(column, 15, length), GO[shown]);
            EXPECT_EQ(colour_at(column, 15), COLOURS[shown]);
            // The first answer is asked in the first cell that is not the shown one.
            EXPECT_EQ(grid.column, GRID_COLUMNS[shown == 0 ? 1 : 0]);
        }
        answer();
    };

    DrillLoop();

    // Each form is missed in 200 questions with a chance of 4 in 10 to the 25.
    for (int count : shown_count) EXPECT_GT(count, 0) << counts_text(shown_count);
    EXPECT_EQ(run.drill_score.correct_count, QUESTIONS);
    EXPECT_EQ(run.drill_score.wrong_count, 0);
}

} // namespace
} // namespace morvex::testing
