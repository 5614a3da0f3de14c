// Every state a power cut can leave in the middle of the program's and morvex-dict's writes,
// rebuilt from their recorded calls and checked: each acknowledged record whole, each record
// old or new and never a mix, a dictionary replaced whole old or whole new, and the listing, a
// drill, a correction and an addition working on what is left.
#include "crash_state_fixture.hpp"
#include "support/dictionary_entries.hpp"

namespace morvex::testing {
namespace {

// Nine records before them: the first added record, bytes 468 to 519, crosses a sector boundary.
TEST_F(CrashStateTest, ASeriesOfAdds) {
    start_file("verbs.slv", records(1, 9));
    const Outcome outcome = explore(
        {driver("adds", 3, 10)},
        [](const std::string&) {
            // Records are numbered on from the nine at the start, while the labels count the
            // additions: add:1 is the version that ends with record 10.
            return std::vector<Version>{{records(1, 9), ""},
                                        {records(1, 10), "add:1"},
                                        {records(1, 11), "add:2"},
                                        {records(1, 12), "add:3"}};
        },
        "a series of adds");
    EXPECT_EQ(outcome.failed, 0u);
}

TEST_F(CrashStateTest, ACorrectionAcrossASectorBoundary) {
    start_file("verbs.slv", records(1, 12));
    // The driver seeks entry 9 counted from 0, which is record 10: nine records stay in front of
    // the corrected one, and 11 and 12 behind it. At 52 bytes a record it covers bytes 468 to 519,
    // across the boundary at 512.
    const std::string corrected =
        records(1, 9) +
        record_bytes({make_entry("understand", "rozumět", "understood", "understood")}) +
        records(11, 2);
    const Outcome outcome = explore(
        {driver("correct", 1, 9)},
        [&](const std::string&) {
            return std::vector<Version>{{records(1, 12), ""}, {corrected, "correct"}};
        },
        "a correction across a sector boundary");
    EXPECT_EQ(outcome.failed, 0u);
}

TEST_F(CrashStateTest, ACreateOfTwenty) {
    // The old records have numbers from 101, so none of them can be taken for one of the new
    // records 1 to 20.
    start_file("verbs.slv", records(101, 5));
    const Outcome outcome = explore(
        {driver("create", 20, 1)},
        [](const std::string&) {
            std::vector<Version> versions = {{records(101, 5), ""}};
            // Starts at 0 because the emptied dictionary is acknowledged too. That makes 21
            // versions after the start, each a record longer than the one before.
            for (int k = 0; k <= 20; ++k)
                versions.push_back({records(1, k), "create:" + std::to_string(k)});
            return versions;
        },
        "a create of 20");
    EXPECT_EQ(outcome.failed, 0u);
}

TEST_F(CrashStateTest, AnImportOverADictionary) {
    start_file("verbs.slv", records(101, 5));
    write_word_list("new.tsv", tsv_of_numbered(1, 20));
    const Outcome outcome = explore(
        {import_of("new.tsv")},
        [](const std::string& last) {
            // What the finished import left is itself the new version, so the question here is
            // only whether a power cut leaves the old or the new one whole.
            return std::vector<Version>{{records(101, 5), ""}, {last, "import"}};
        },
        "an import over a dictionary");
    EXPECT_EQ(outcome.failed, 0u);
}

// Whichever of the two takes the dictionary's lock first, the add is in the old dictionary that
// the import replaces, or behind the import's verbs.
TEST_F(CrashStateTest, AnAddRacingAnImport) {
    start_file("verbs.slv", records(101, 5));
    write_word_list("new.tsv", tsv_of_numbered(1, 20));
    const Outcome outcome = explore(
        {driver("adds", 1, 50), import_of("new.tsv")},
        [](const std::string& last) {
            const std::string added = records(50, 1);
            // The import's 20 verbs come first in either order, so this is the dictionary as it
            // stood before an add behind them.
            const std::string imported = last.substr(0, 20 * ENTRY_SIZE);
            // 21 entries mean the import went first and the add followed; 20 mean the add went
            // into the old dictionary and was replaced with it. The versions must be listed in the
            // order they were made, because explore() allows the last acknowledged one and those
            // after it.
            if (last.size() == 21 * ENTRY_SIZE)
                return std::vector<Version>{
                    {records(101, 5), ""}, {imported, "import"}, {last, "add:1"}};
            return std::vector<Version>{
                {records(101, 5), ""}, {records(101, 5) + added, "add:1"}, {last, "import"}};
        },
        "an add racing an import");
    EXPECT_EQ(outcome.failed, 0u);
}

} // namespace
} // namespace morvex::testing
