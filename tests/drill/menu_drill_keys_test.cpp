// The menu's drill keys: each sets the form to show (or leaves it to the drill), runs the drill,
// and comes back through the fresh entry with the sound on and the dictionary closed.
#include <algorithm>
#include <optional>

#include "app/main_menu.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "support/drill_fixture.hpp"

namespace morvex::testing {
namespace {

using MenuDrillKeysTest = DrillTest;

TEST_F(MenuDrillKeysTest, EachDrillKeyRunsTheDrillAndReturnsThroughTheFreshEntry) {
    struct Case {
        std::uint8_t key;
        std::optional<DrillMode> shown; // none: a mixed drill
    };
    const Case cases[] = {{'B', DrillMode::base_form},
                          {'b', DrillMode::base_form},
                          {'C', DrillMode::czech_form},
                          {'c', DrillMode::czech_form},
                          {'I', DrillMode::past_simple},
                          {'i', DrillMode::past_simple},
                          {'T', DrillMode::past_participle},
                          {'t', DrillMode::past_participle},
                          {'R', std::nullopt},
                          {'r', std::nullopt}};
    const std::string name = write_dictionary("one", {GO});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)));
        attach_console(keys, tones);
        reset_run();
        tones.calls.clear();
        drawn.clear();
        // The sound is switched off first; it must stay off for the whole drill.
        keys.type("y").press(c.key).type(name + "\n");
        answer_every_question({GO}, 3, "mk");

        try {
            MainMenu();
        } catch (const RunEnd& ended) {
            EXPECT_EQ(ended.status, 0);
        }

        ASSERT_EQ(drawn.size(), 3u);
        if (c.shown) {
            for (const Drawn& question : drawn) EXPECT_EQ(question.mode, *c.shown);
        }
        EXPECT_EQ(run.drill_score.correct_count, 3);
        EXPECT_TRUE(std::none_of(
            tones.calls.begin(), tones.calls.end(),
            [](const RecordingTone::Call& call) { return call.kind == RecordingTone::Call::on; }));
        EXPECT_EQ(run.sound_on, 1);
        EXPECT_EQ(row_of(12), menu_row(12));
        EXPECT_EQ(colour_at(2, 12), 14);
        EXPECT_FALSE(dictionary_file.is_open());
        EXPECT_EQ(keys.keys_left(), 0u);
    }
}

} // namespace
} // namespace morvex::testing
