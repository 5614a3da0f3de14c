// What the dictionary file slot tells the host of the file it holds: every opening and closing,
// never an opening that failed, and no close while a file is still held.
#include <cstdio>
#include <filesystem>
#include <functional>

#include "dictionary/file/dictionary_file.hpp"
#include "run/run_state.hpp"
#include "support/headless_test.hpp"
#include "support/recorded_events.hpp"

namespace morvex::testing {
namespace {

using DictionaryFileEventsTest = HeadlessTest;

constexpr int RETURNED = -1;

int ending_of(const std::function<void()>& operations) {
    try {
        operations();
    } catch (const RunEnd& ended) {
        return ended.status;
    }
    return RETURNED;
}

void open_verbs() {
    dictionary_file.open_existing("verbs.slv");
}

// As morvex-dict replaces a dictionary: a new file renamed over the one the slot holds.
void replace_verbs() {
    write_file("verbs.new", record_bytes(numbered_entries(3)));
    ASSERT_EQ(std::rename("verbs.new", "verbs.slv"), 0);
}

TEST_F(DictionaryFileEventsTest, TheHostHearsOfEveryFileTheSlotTakesOrLetsGo) {
    const std::vector<std::string> open = {"dictionary open"};
    const std::vector<std::string> open_then_closed = {"dictionary open", "dictionary closed"};
    const struct {
        const char* what;
        std::function<void()> operations;
        int status;
        std::vector<std::string> log;
    } cases[] = {
        {"an existing dictionary opened", open_verbs, RETURNED, open},
        {"a dictionary created", [] { dictionary_file.create_empty("new.slv"); }, RETURNED, open},
        {"a dictionary that is not there",
         [] { dictionary_file.open_existing("missing.slv"); },
         2,
         {}},
        {"another opened over the one held",
         [] {
             open_verbs();
             open_verbs();
         },
         RETURNED,
         {"dictionary open", "dictionary closed", "dictionary open"}},
        {"closed twice",
         [] {
             open_verbs();
             dictionary_file.close_dictionary();
             dictionary_file.close_dictionary();
         },
         RETURNED, open_then_closed},
        {"a verb added to a file replaced meanwhile",
         [] {
             open_verbs();
             replace_verbs();
             dictionary_file.append_entry(numbered_entry(9));
         },
         RETURNED, open},
        {"a verb added where a folder has taken the file's name",
         [] {
             open_verbs();
             std::filesystem::remove("verbs.slv");
             std::filesystem::create_directory("verbs.slv");
             dictionary_file.append_entry(numbered_entry(9));
         },
         5, open_then_closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_run();
        std::filesystem::remove_all("verbs.slv");
        write_dictionary("verbs", numbered_entries(2));
        const RecordedEvents events(keys);

        EXPECT_EQ(ending_of(c.operations), c.status);
        EXPECT_EQ(events.log(), c.log);
        // What the host heard last is what the slot holds.
        EXPECT_EQ(dictionary_file.is_open(), !c.log.empty() && c.log.back() == "dictionary open");
    }
}

} // namespace
} // namespace morvex::testing
