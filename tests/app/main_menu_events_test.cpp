// What the menu and a drill tell the host, in order with the frames: the menu's wait, the
// dictionary held, the question, the answer being typed, the verdict, and whether the key read
// next acts alone or edits a line.
#include "app/main_menu.hpp"
#include "run/run_state.hpp"
#include "support/drill_fixture.hpp"
#include "support/recorded_events.hpp"

namespace morvex::testing {
namespace {

using MainMenuEventsTest = HeadlessTest;

// The base form padded with blanks: the forms reach the host as stored.
const Forms PADDED_GO = {"go  ", "jít", "went", "gone"};
const std::string QUESTION = "question go  |jít|went|gone shown ";
const std::string ENTRY = " entry 1";

bool some_row_holds(std::string_view text) {
    for (int row = 1; row <= 25; ++row)
        if (text_of(1, row, 80).find(text) != std::string::npos) return true;
    return false;
}

// The screens of a drill, the help page and the listing from the menu, told apart by what each
// adds to the one before.
std::string frame_shows() {
    if (some_row_holds("Mnoho úspěchů")) return "help";
    if (some_row_holds("Výpis  pozastaven")) return "listing";
    if (text_of(36, 17, 5) == "DOBŘE") return "right";
    if (text_of(34, 17, 6) == "ŠPATNĚ") return "wrong";
    if (text_of(6, 11, 1) == "╔") return "question";
    if (text_of(1, 25, 6) == "Zadej ") return "name prompt";
    return "menu";
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(MainMenuEventsTest, EachEventComesBeforeTheFrameThatShowsIt) {
    const std::string name = write_dictionary("one", {PADDED_GO});
    // The listing pauses after its twentieth verb.
    const std::string twenty = write_dictionary("twenty", numbered_entries(20));
    Forms wrong = PADDED_GO;
    wrong[0] = "Go";
    const std::vector<std::string> menu_key = {"menu waits",  "key wanted",
                                               "frame: menu", "menu has its key",
                                               "line wanted", "frame: name prompt"};
    const std::vector<std::string> menu_again = {"menu waits", "frame: menu", "menu has its key"};
    const std::vector<std::string> base_form_answers = {"answer 1", "frame: question",
                                                        "answer 2", "frame: question",
                                                        "answer 3", "frame: question"};
    const std::vector<std::string> participle_answers = {"answer 0", "frame: question",
                                                         "answer 1", "frame: question",
                                                         "answer 2", "frame: question"};
    const struct {
        const char* what;
        std::string keys;
        int status;
        std::vector<std::string> log;
    } cases[] = {
        {"a base form drill answered right",
         "b" + name + "\n" + answers_for(PADDED_GO, DrillMode::base_form) + "mk", 0,
         joined(
             {menu_key,
              {"drill " + name + ".slv", "dictionary open", QUESTION + "0" + ENTRY},
              base_form_answers,
              // The tune plays over the verdict's frame before the drill waits for M.
              {"verdict right", "frame: right", "key wanted", "frame: right", "dictionary closed"},
              menu_again})},
        // The buzz sounds before the verdict is written.
        {"a past participle drill answered wrong, then right",
         "t" + name + "\n" + answers_for(wrong, DrillMode::past_participle) + "\n" +
             answers_for(PADDED_GO, DrillMode::past_participle) + "mk",
         0,
         joined({menu_key,
                 {"drill " + name + ".slv", "dictionary open", QUESTION + "3" + ENTRY},
                 participle_answers,
                 {"verdict wrong", "frame: question", "key wanted", "frame: wrong",
                  "dictionary closed", "dictionary open", QUESTION + "3" + ENTRY, "answer 0",
                  "line wanted", "frame: question", "answer 1", "frame: question", "answer 2",
                  "frame: question", "verdict right", "frame: right", "key wanted", "frame: right",
                  "dictionary closed"},
                 menu_again})},
        {"a drill of a dictionary that is not there", "bmissing\n", 2,
         joined({menu_key, {"drill missing.slv"}})},
        {"the help page's key",
         "nxk",
         0,
         {"menu waits", "key wanted", "frame: menu", "menu has its key", "frame: help",
          "menu waits", "frame: menu", "menu has its key"}},
        {"the listing's pause",
         "s" + twenty + "\nx\nk",
         0,
         // Its name prompt is drawn under the menu, which frame_shows still names.
         {"menu waits", "key wanted", "frame: menu", "menu has its key", "line wanted",
          "frame: menu", "dictionary open", "key wanted", "frame: listing", "line wanted",
          "frame: listing", "menu waits", "key wanted", "frame: menu", "menu has its key"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attach_console(keys, tones);
        reset_run();
        const RecordedEvents events(keys, frame_shows);
        keys.type(c.keys);

        EXPECT_EQ(status_of(MainMenu), c.status);
        EXPECT_EQ(events.log(), c.log);
        EXPECT_EQ(keys.keys_left(), 0u);
    }
}

} // namespace
} // namespace morvex::testing
