// A dictionary changed on disk while the run holds its name: the drill opens it anew for every
// question and the adding screen for its second listing, and each finds what is there now,
// ending with the error of what it finds.
#include <functional>
#include <iterator>
#include <vector>

#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"

namespace morvex::e2e {
namespace {

using morvex::testing::numbered_entries;
using morvex::testing::record_bytes;

namespace fs = std::filesystem;

struct Change {
    const char* what;
    std::function<void(const fs::path& dictionary)> make;
    int error;
};

// What a name may come to stand for: nothing, or something that cannot be opened.
const Change NAME_CHANGES[] = {
    {"removed", [](const fs::path& path) { fs::remove(path); }, 2},
    {"its directory removed", [](const fs::path& path) { fs::remove_all(path.parent_path()); }, 3},
    {"replaced by a directory",
     [](const fs::path& path) {
         fs::remove(path);
         fs::create_directory(path);
     },
     5},
};

const Change EMPTIED = {"emptied", [](const fs::path& path) { write_file(path, ""); }, 100};

TEST(ChangedDictionaryTest, TheDrillsNextQuestionFindsTheChangeAndStopsWithItsError) {
    std::vector<Change> changes(std::begin(NAME_CHANGES), std::end(NAME_CHANGES));
    changes.push_back(EMPTIED);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        const fs::path dictionary = session.working_directory() / "sub" / "verbs.slv";
        fs::create_directory(dictionary.parent_path());
        write_file(dictionary, record_bytes(numbered_entries(2)));
        session.send("b");
        ASSERT_TRUE(session.wait_for(text_at(1, 25, "Zadej název slovníku")));
        session.send("sub/verbs\r");
        ASSERT_TRUE(session.wait_for(cursor_at(24, 15)));
        session.send("\r\r\r");
        ASSERT_TRUE(session.wait_for(text_at(1, 24, "Pro návrat do hlavního menu")));
        change.make(dictionary);
        session.send("x");
        ASSERT_TRUE(session.wait_for(runtime_error_shown(change.error)));
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(change.error));
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    }
}

// The verb is written to the file still open; the second listing opens the name again.
TEST(ChangedDictionaryTest, AddingWritesTheVerbAndItsSecondListingStopsWithTheChangesError) {
    for (const Change& change : NAME_CHANGES) {
        SCOPED_TRACE(change.what);
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        const fs::path dictionary = session.working_directory() / "sub" / "verbs.slv";
        fs::create_directory(dictionary.parent_path());
        write_file(dictionary, record_bytes(numbered_entries(2)));
        session.send("p");
        ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
        session.send("sub/verbs\r");
        ASSERT_TRUE(session.wait_for(listing_footer_shown()));
        session.send("\r");
        ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Zadej nový základní tvar")));
        change.make(dictionary);
        session.send("b3\rc3\rp3\rq3\r");
        ASSERT_TRUE(session.wait_for(runtime_error_shown(change.error)));
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(change.error));
    }
}

} // namespace
} // namespace morvex::e2e
