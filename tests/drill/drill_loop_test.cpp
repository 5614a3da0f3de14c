// The drill loop on one dictionary: the name prompt, the question screen, the verdicts, the key
// that ends a question, the error exits and the dictionary slot between questions.
#include <algorithm>
#include <cctype>

#include "dictionary/file/dictionary_file.hpp"
#include "drill/drill_loop.hpp"
#include "support/drill_fixture.hpp"

namespace morvex::testing {
namespace {

using Call = RecordingTone::Call;

// The tests compare the recorder's whole call log with this list, so order, pitches and waits must
// all match. One tone follows another with no off between them, and a single off closes the tune.
const std::vector<Call> TUNE = {{Call::on, 250},   {Call::wait, 270}, {Call::on, 300},
                                {Call::wait, 250}, {Call::on, 350},   {Call::wait, 300},
                                {Call::off, 0}};
const std::vector<Call> BUZZ = {{Call::on, 150}, {Call::wait, 800}, {Call::off, 0}};

// The first column of each form's cell on row 15, 16 apart, in record order like the colours
// below, so one form index serves both arrays.
constexpr int GRID_COLUMNS[] = {8, 24, 40, 56};
constexpr std::uint8_t CELL_COLOURS[] = {9, 11, 3, 13};
// The index is the form the drill shows, and the mode of that form is the index plus 1: 'c' at
// index 1 goes with mode 2.
constexpr std::uint8_t FIXED_DRILL_KEYS[] = {'b', 'c', 'i', 't'};

// Characters are counted by skipping UTF-8 continuation bytes, those of the pattern 10xxxxxx.
// "jít" has 4 bytes but gives 3, which is both its width on the screen and the number of keys that
// type it.
std::size_t glyph_count(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
    return count;
}

// The width comes from the text itself, so an empty text checks no cell at all, and what stands
// behind the text is not looked at.
void expect_cell(int column, const std::string& text, std::uint8_t colour) {
    const int length = static_cast<int>(glyph_count(text));
    EXPECT_EQ(text_of(column, 15, length), text) << "at column " << column;
    for (int offset = 0; offset < length; ++offset)
        EXPECT_EQ(colour_at(column + offset, 15), colour) << "at column " << column + offset;
}

// The cursor must wait in column 40, right after the last coloured column, on the prompt's own
// row.
void expect_prompt_on(int row) {
    EXPECT_EQ(row_of(row), RETURN_PROMPT_ROW);
    for (int column = 1; column <= 38; ++column) EXPECT_EQ(colour_at(column, row), 6) << column;
    EXPECT_EQ(colour_at(39, row), 14);
    EXPECT_EQ(console_grid().column, 40);
    EXPECT_EQ(console_grid().row, row);
}

// The name prompt, wrapped by a long typed path, still stands on one of the rows above.
bool prompt_stands_above(int row) {
    // How far up the prompt stands depends on the length of the temp path typed after it, so the
    // three nearest rows are tried instead of one fixed row.
    for (int above = row - 1; above >= row - 3; --above)
        if (text_of(1, above, 6) == "Zadej ") return true;
    return false;
}

using DrillLoopTest = DrillTest;

// The typed name has no Enter. The script therefore runs out while the name is still being read,
// and KeysExhausted leaves the loop with the prompt on the screen to be examined.
TEST_F(DrillLoopTest, AsksTheNameOnRow25BelowTheMenu) {
    move_cursor(1, 23);
    write_text("menu above");
    enter_drill('b', DrillMode::base_form);
    keys.type("slovnik");
    EXPECT_THROW(DrillLoop(), KeysExhausted);
    EXPECT_EQ(text_of(1, 23, 10), "menu above");
    EXPECT_EQ(text_of(1, 25, 69), DRILL_NAME_PROMPT + "slovnik");
    for (int column = 1; column <= 69; ++column) {
        // The prompt text fills columns 1 to 62, with one yellow stretch inside it, and the 7
        // letters of "slovnik" take 63 to 69, yellow as well.
        const bool yellow = (column >= 51 && column <= 55) || column >= 63;
        EXPECT_EQ(colour_at(column, 25), yellow ? 14 : 15) << column;
    }
}

TEST_F(DrillLoopTest, OneEntryIsJudgedRightAndWrongInEveryFixedDrill) {
    const std::string name = write_dictionary("one", {GO});
    for (std::size_t shown = 0; shown < 4; ++shown) {
        for (const bool right : {true, false}) {
            SCOPED_TRACE("shown form " + std::to_string(shown) + (right ? " right" : " wrong"));
            // The modes of the fixed drills are numbered from 1 in record order, so form 0 gives
            // mode 1 and form 3 gives mode 4.
            const auto mode = static_cast<DrillMode>(shown + 1);
            Forms typed = GO;
            // The shown form is not asked for, so the last answer is form 3, or form 2 when form 3
            // is the one shown.
            const std::size_t last_asked = shown == 3 ? 2 : 3;
            // Only the first letter's case is changed, "gone" to "Gone", or "went" to "Went" when
            // form 3 is shown. The wrong runs thus also prove that two right answers do not
            // outweigh a third that differs only in case.
            if (!right)
                typed[last_asked][0] = static_cast<char>(std::toupper(typed[last_asked][0]));
            attach_console(keys, tones);
            // All eight runs share the recorder and the run state. The log and the counts must
            // start empty, because the checks below expect exactly one verdict. The sound is set
            // after reset_run so that the reset cannot undo it.
            tones.calls.clear();
            reset_run();
            run.sound_on = 1;
            enter_drill(FIXED_DRILL_KEYS[shown], mode);
            keys.type(name + "\n" + answers_for(typed, mode) + "m");

            DrillLoop();

            EXPECT_EQ(run.dictionary_path, name + ".slv");
            EXPECT_EQ(run.entry_number, 1);
            EXPECT_EQ(run.drill_mode, mode);
            EXPECT_EQ(text_of(6, 11, 1), "╔");
            EXPECT_EQ(text_of(6, 16, 1), "╚");
            // The grid must show the answers as typed, mistakes included; the shown form is never
            // the altered one, so typed holds its right text too.
            for (std::size_t form = 0; form < 4; ++form)
                expect_cell(GRID_COLUMNS[form], typed[form], CELL_COLOURS[form]);
            // A right answer puts the prompt directly under the verdict. A wrong one first draws
            // the table of right forms on rows 18 to 23, which moves the prompt to row 24.
            if (right) {
                EXPECT_EQ(text_of(36, 17, 5), "DOBŘE");
                expect_prompt_on(18);
                EXPECT_EQ(tones.calls, TUNE);
            } else {
                EXPECT_EQ(text_of(34, 17, 11), "ŠPATNĚ  !!!");
                EXPECT_EQ(text_of(8, 22, 13), "           go");
                expect_prompt_on(24);
                EXPECT_EQ(tones.calls, BUZZ);
            }
            EXPECT_EQ(run.drill_score.correct_count, right ? 1 : 0);
            EXPECT_EQ(run.drill_score.wrong_count, right ? 0 : 1);
            EXPECT_FALSE(dictionary_file.is_open());
            // No key may be left over: a loop that stopped early would leave some, and one that
            // asked again after 'm' would run out of them.
            EXPECT_EQ(keys.keys_left(), 0u);
        }
    }
}

// The script holds the name once. If the loop asked for it again, the next answers would be taken
// as a name and the count of right answers would fall short.
TEST_F(DrillLoopTest, AnyKeyButMAsksTheNextQuestionWithoutAskingTheNameAgain) {
    const std::string name = write_dictionary("one", {GO});
    const std::string answers = answers_for(GO, DrillMode::past_simple);
    enter_drill('I', DrillMode::past_simple);
    keys.type(name + "\n" + answers);
    for (const std::uint8_t key : {std::uint8_t{13}, std::uint8_t{27}, std::uint8_t{'5'},
                                   std::uint8_t{'x'}, std::uint8_t{'n'}}) {
        keys.press(key);
        keys.type(answers);
    }
    keys.press_scan(72); // Up arrow: its 0 asks the next question, the next line drops its code
    keys.type(answers + "M");

    DrillLoop();

    // One question after the name, five after the keys in the list and one after the arrow key
    // make 7.
    EXPECT_EQ(run.drill_score.correct_count, 7);
    EXPECT_EQ(run.drill_score.wrong_count, 0);
    EXPECT_EQ(keys.keys_left(), 0u);
}

TEST_F(DrillLoopTest, EnterAloneDrillsTheDefaultDictionary) {
    write_dictionary("TuLo", {GO});
    enter_drill('b', DrillMode::base_form);
    keys.type("\n" + answers_for(GO, DrillMode::base_form) + "m");
    DrillLoop();
    // The default name carries no directory, so the file is looked up in the current working
    // directory.
    EXPECT_EQ(run.dictionary_path, "TuLo.slv");
    EXPECT_EQ(run.drill_score.correct_count, 1);
}

// The 16 letters start in column 24 and end in column 39, over the frame in column 38. The next
// answer still begins in its own column 40, and the stored answer keeps its full length.
TEST_F(DrillLoopTest, LongAnswersRunOverTheFrameAndAreWrong) {
    const std::string name = write_dictionary("one", {GO});
    enter_drill('b', DrillMode::base_form);
    keys.type(name + "\nabcdefghijklmnop\nwent\ngone\nm");
    DrillLoop();
    EXPECT_EQ(run.answer_text[1], "abcdefghijklmnop");
    EXPECT_EQ(text_of(24, 15, 16), "abcdefghijklmnop");
    EXPECT_EQ(colour_at(38, 15), 11); // the frame character under the answer is gone
    EXPECT_EQ(text_of(40, 15, 4), "went");
    EXPECT_EQ(text_of(34, 17, 11), "ŠPATNĚ  !!!");
    expect_prompt_on(24);
}

TEST_F(DrillLoopTest, AnAnswerReachingColumn80PutsTheVerdictOneRowLower) {
    const std::string name = write_dictionary("one", {GO});
    enter_drill('b', DrillMode::base_form);
    // From column 56, 25 letters end exactly in column 80. The cursor then wraps to row 16 by
    // itself and Enter takes it on to row 17, so all that follows lands one row lower than usual.
    const std::string to_column_80(25, 'z');
    keys.type(name + "\njít\nwent\n" + to_column_80 + "\nm");
    DrillLoop();
    EXPECT_EQ(text_of(56, 15, 25), to_column_80);
    EXPECT_EQ(text_of(6, 16, 1), "╚");
    EXPECT_EQ(row_of(17), std::string(80, ' '));
    EXPECT_EQ(text_of(34, 18, 11), "ŠPATNĚ  !!!");
    EXPECT_EQ(text_of(8, 23, 13), "           go");
    EXPECT_EQ(text_of(6, 24, 1), "╚");
    expect_prompt_on(25);
}

TEST_F(DrillLoopTest, WithTheSoundOffNothingSoundsAndBothVerdictsCount) {
    const std::string name = write_dictionary("one", {GO});
    run.sound_on = 0;
    enter_drill('c', DrillMode::czech_form);
    const std::string right = answers_for(GO, DrillMode::czech_form);
    // Three questions are scripted: right answers, three empty lines that count as wrong, and
    // right answers again. The single line ends between them are the keys that ask for the next
    // question.
    keys.type(name + "\n" + right + "\n" + "\n\n\n" + "\n" + right + "m");
    DrillLoop();
    EXPECT_TRUE(tones.calls.empty());
    EXPECT_EQ(run.drill_score.correct_count, 2);
    EXPECT_EQ(run.drill_score.wrong_count, 1);
    EXPECT_EQ(text_of(36, 17, 5), "DOBŘE");
}

TEST_F(DrillLoopTest, AMissingDictionaryStopsWithError2RightAfterTheName) {
    enter_drill('b', DrillMode::base_form);
    keys.type(path("missing") + "\n" + "go\n");
    try {
        DrillLoop();
        FAIL() << "the drill went on";
    } catch (const RunEnd& ended) {
        EXPECT_EQ(ended.status, 2);
    }
    // The 3 keys of "go" and Enter must be unread, which shows that the error came before any
    // answer was asked for.
    EXPECT_EQ(keys.keys_left(), 3u);
    EXPECT_EQ(text_of(1, 24, 35), "Runtime error 002 at open_existing.");
    EXPECT_TRUE(prompt_stands_above(24));
}

TEST_F(DrillLoopTest, AnEmptyDictionaryStopsWithError100AtTheFirstQuestion) {
    const std::string name = write_dictionary("empty", NO_ENTRIES);
    enter_drill('r', DrillMode::base_form);
    keys.type(name + "\n" + "go\n");
    try {
        DrillLoop();
        FAIL() << "the drill went on";
    } catch (const RunEnd& ended) {
        EXPECT_EQ(ended.status, 100);
    }
    EXPECT_EQ(keys.keys_left(), 3u);
    // The opening succeeds here, unlike with a missing file. Entry 1 is chosen although the file
    // holds none, and the error comes from reading it.
    EXPECT_EQ(run.entry_number, 1);
    EXPECT_EQ(text_of(1, 24, 32), "Runtime error 100 at read_entry.");
    EXPECT_TRUE(prompt_stands_above(24));
}

TEST_F(DrillLoopTest, TheDictionaryIsOpenOnlyWhileAQuestionIsAsked) {
    const std::string name = write_dictionary("one", {GO});
    const std::string answers = answers_for(GO, DrillMode::base_form);
    std::vector<bool> open_at_key;
    // The hook runs before each key is read, so the list gets one open-or-closed mark per key, in
    // typing order.
    keys.before_key = [&] { open_at_key.push_back(dictionary_file.is_open()); };
    enter_drill('b', DrillMode::base_form);
    keys.type(name + "\n" + answers + "\n" + answers + "m");

    DrillLoop();

    const std::size_t name_keys = name.size() + 1;
    // Each question reads its answers and one key that ends it. The answers "jít", "went" and
    // "gone" with their Enters are 14 keys, so two questions add 30 to the keys of the name.
    ASSERT_EQ(open_at_key.size(), name_keys + 2 * (glyph_count(answers) + 1));
    // The file must be closed for every key of the name and open from the first answer on, even at
    // the keys that end a question.
    for (std::size_t key = 0; key < open_at_key.size(); ++key)
        EXPECT_EQ(open_at_key[key], key >= name_keys) << "key " << key;
    EXPECT_FALSE(dictionary_file.is_open());
}

TEST_F(DrillLoopTest, ADictionaryChangedBetweenQuestionsIsSeenByTheNext) {
    const Forms be = {"be", "být", "was", "been"};
    const std::string name = write_dictionary("grows", {GO});
    enter_drill('b', DrillMode::base_form);
    keys.type(name + "\n");
    // Both verbs are given from the start, though the file holds only the first, because answers
    // are looked up by entry number and number 2 can come up once the file has grown.
    answer_every_question({GO, be}, 60);
    // The answering hook is copied out before the next statement replaces it, so that the new hook
    // can call it after changing the file.
    const auto answer = keys.before_key;
    keys.before_key = [&] {
        // At the first question's prompt the learner's dictionary gets a second verb.
        if (drawn.size() == 1 && keys.keys_left() == 1) write_dictionary("grows", {GO, be});
        answer();
    };

    DrillLoop();

    ASSERT_EQ(drawn.size(), 60u);
    EXPECT_EQ(drawn[0].entry_number, 1);
    const auto second = std::count_if(drawn.begin(), drawn.end(),
                                      [](const Drawn& d) { return d.entry_number == 2; });
    EXPECT_GT(second, 0); // the chance of never drawing it in 59 questions is 2 to the -59
    EXPECT_EQ(run.drill_score.correct_count, 60);
}

} // namespace
} // namespace morvex::testing
