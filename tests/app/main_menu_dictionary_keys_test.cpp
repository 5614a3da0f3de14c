// The menu's dictionary keys: each runs its screen in both letter cases and comes back to the
// menu by the plain return, which leaves the sound switch alone.
#include "app/main_menu.hpp"
#include "run/run_state.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using MainMenuDictionaryKeysTest = HeadlessTest;

TEST_F(MainMenuDictionaryKeysTest, EachDictionaryKeyRunsItsScreenAndReturnsToTheMenu) {
    const std::vector<VerbEntry> verbs = {make_entry("go", "jít", "went", "gone"),
                                          make_entry("see", "vidět", "saw", "seen")};
    // Enter at every prompt of an addition leaves the texts of the last entry listed behind
    // four empty forms.
    VerbEntry emptied = verbs[1];
    for (VerbForm form : VERB_FORMS) emptied.store_field(form, "");
    const struct {
        char key;
        std::string script;
        std::string expected_file;
    } cases[] = {
        {'V', path("verbs") + "\n1\nbe\nbýt\nwas\nbeen\n\n",
         record_bytes({make_entry("be", "být", "was", "been")})},
        {'v', path("verbs") + "\n0\n\n", ""},
        {'S', path("verbs") + "\n\n", record_bytes(verbs)},
        {'s', path("verbs") + "\n\n", record_bytes(verbs)},
        {'O', path("verbs") + "\n\n1\n\n\n\nxxxx\n\nn",
         record_bytes({make_entry("go", "jít", "went", "xxxx"), verbs[1]})},
        {'o', path("verbs") + "\n\n2\nfix\n\n\n\n\nN",
         record_bytes({verbs[0], make_entry("fix", "vidět", "saw", "seen")})},
        {'P', path("verbs") + "\n\nmake\ndělat\nmade\nmade\n\n",
         record_bytes(verbs) + record_bytes({make_entry("make", "dělat", "made", "made")})},
        {'p', path("verbs") + "\n\n\n\n\n\n\n", record_bytes(verbs) + record_bytes({emptied})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        write_dictionary("verbs", verbs);
        attach_console(keys, tones);
        reset_run();
        keys.press('y').press(static_cast<std::uint8_t>(c.key)).type(c.script);
        const auto at_menu = keys.mark();
        keys.press('k');
        EXPECT_EQ(status_of(MainMenu), 0);
        EXPECT_EQ(file_bytes("verbs.slv"), c.expected_file);
        EXPECT_EQ(run.dictionary_path, path("verbs") + ".slv");
        EXPECT_EQ(text_of(keys.screen_at(at_menu), 1, 12, 14), "Zapnout zvuk ?");
        EXPECT_EQ(run.sound_on, 0);
        EXPECT_EQ(keys.keys_left(), 0u);
    }
}

} // namespace
} // namespace morvex::testing
