// One dictionary shared by two copies of the program, and by the program and morvex-dict: verbs
// added at the same moment, and a dictionary replaced while a verb is being typed, each keep
// every verb exactly once and every record whole.
#include <algorithm>
#include <map>
#include <optional>
#include <thread>

#include "dictionary_screens.hpp"
#include "piped_run.hpp"
#include "record_screens.hpp"
#include "screen_steps.hpp"

namespace morvex::e2e {
namespace {

constexpr int ROUNDS = 16;

// The forms of the verb a copy types in a round: "<tag>", "c<tag>", "p<tag>", "q<tag>", so that
// a record torn between two verbs shows as forms of different tags.
std::string verb_tag(char copy, int round) {
    return std::string(1, copy) + std::to_string(round);
}

// Types all of the verb but the last Enter, and waits until the fourth form is echoed.
::testing::AssertionResult type_all_but_enter(PtySession& session, const std::string& tag) {
    session.send(tag + "\rc" + tag + "\rp" + tag + "\rq" + tag);
    return session.wait_for(shown_in_some_row(1, testing::ADDING_PARTICIPLE_PROMPT + "q" + tag));
}

// Every record of the file, each found whole: its four forms carry one tag. The count of each tag.
::testing::AssertionResult tally_whole_records(const std::string& bytes,
                                               std::map<std::string, int>& tags) {
    if (bytes.size() % ENTRY_SIZE != 0)
        return ::testing::AssertionFailure() << bytes.size() << " bytes: a record cut short";
    for (std::size_t offset = 0; offset < bytes.size(); offset += ENTRY_SIZE) {
        VerbEntry entry;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), ENTRY_SIZE,
                    entry.bytes.begin());
        const std::string tag(entry.field(VerbForm::base_form));
        for (const auto& [form, letter] : {std::pair{VerbForm::czech_form, 'c'},
                                           {VerbForm::past_simple, 'p'},
                                           {VerbForm::past_participle, 'q'}})
            if (entry.field(form) != letter + tag)
                return ::testing::AssertionFailure()
                       << "record " << offset / ENTRY_SIZE + 1 << " is torn: " << tag << " and "
                       << entry.field(form);
        ++tags[tag];
    }
    return ::testing::AssertionSuccess();
}

// Each typed tag in exactly one record, and no record of a tag nobody typed.
void expect_each_once(const std::map<std::string, int>& tags,
                      const std::vector<std::string>& typed) {
    std::size_t others = 0;
    for (const auto& [tag, count] : tags)
        if (std::find(typed.begin(), typed.end(), tag) == typed.end()) others += count;
    for (const std::string& tag : typed) {
        const auto found = tags.find(tag);
        EXPECT_EQ(found == tags.end() ? 0 : found->second, 1) << "the verb " << tag;
    }
    EXPECT_EQ(others, 0u) << "records nobody typed";
}

std::vector<std::string> numbered_tags(int count) {
    std::vector<std::string> tags;
    for (int k = 1; k <= count; ++k) tags.push_back("b" + std::to_string(k));
    return tags;
}

// Records whose four forms carry the tags, as the verbs typed in the tests do.
std::string tagged_records(const std::vector<std::string>& tags) {
    std::vector<VerbEntry> entries;
    for (const std::string& tag : tags)
        entries.push_back(testing::make_entry(tag, "c" + tag, "p" + tag, "q" + tag));
    return record_bytes(entries);
}

TEST(TwoCopiesTest, VerbsAddedAtTheSameMomentAreAllKeptOnceAndWhole) {
    ScratchDirectory scratch;
    const std::filesystem::path dictionary = scratch.path() / "verbs.slv";
    std::vector<std::string> typed = numbered_tags(2);
    write_file(dictionary, tagged_records(typed));
    Launch launch;
    launch.working_directory = scratch.path();
    PtySession first(launch);
    PtySession second(launch);
    ASSERT_TRUE(first.wait_for(menu_shown()));
    ASSERT_TRUE(second.wait_for(menu_shown()));

    for (int round = 1; round <= ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Both list the same entries, so both screens stand at the same end.
        ASSERT_TRUE(open_adding(first, "verbs"));
        ASSERT_TRUE(open_adding(second, "verbs"));
        ASSERT_TRUE(type_all_but_enter(first, verb_tag('x', round)));
        ASSERT_TRUE(type_all_but_enter(second, verb_tag('y', round)));
        // The two Enters back to back, the copy that goes first taking turns.
        PtySession& one = round % 2 == 0 ? first : second;
        PtySession& other = round % 2 == 0 ? second : first;
        one.send("\r");
        other.send("\r");
        typed.push_back(verb_tag('x', round));
        typed.push_back(verb_tag('y', round));
        ASSERT_TRUE(back_from_adding(first));
        ASSERT_TRUE(back_from_adding(second));
    }

    std::map<std::string, int> tags;
    ASSERT_TRUE(tally_whole_records(file_bytes(dictionary), tags));
    expect_each_once(tags, typed);
}

// --- morvex-dict replacing the dictionary under a running program. ---

PipedRun run_tool(const std::filesystem::path& directory, const std::string& command,
                  const std::string& tsv) {
    Launch launch;
    launch.command = {MORVEX_DICT_BINARY, command, tsv, "verbs.slv"};
    launch.working_directory = directory;
    return run_without_terminal(launch);
}

std::string tsv_of(const std::vector<std::string>& tags) {
    std::string text;
    for (const std::string& tag : tags)
        text += tag + "\tc" + tag + "\tp" + tag + "\tq" + tag + "\n";
    return text;
}

class ReplacedDictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Launch launch;
        launch.working_directory = scratch.path();
        session.emplace(launch);
        ASSERT_TRUE(session->wait_for(menu_shown()));
    }
    std::filesystem::path dictionary() const { return scratch.path() / "verbs.slv"; }

    ScratchDirectory scratch;
    std::optional<PtySession> session;
};

// The program has the old file open since its listing; the verb must not go to it.
TEST_F(ReplacedDictionaryTest, AVerbTypedWhileMorvexDictReplacedTheFileIsAddedToTheNewOne) {
    const struct {
        const char* command;
        std::vector<std::string> kept; // of the two entries before
    } cases[] = {{"append", numbered_tags(2)}, {"import", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        write_file(dictionary(), tagged_records(numbered_tags(2)));
        write_file(scratch.path() / "more.tsv", tsv_of({"t1", "t2"}));
        ASSERT_TRUE(open_adding(*session, "verbs"));
        ASSERT_TRUE(type_all_but_enter(*session, "z1"));
        const PipedRun tool = run_tool(scratch.path(), c.command, "more.tsv");
        ASSERT_EQ(tool.status, ExitStatus::code(0)) << tool.standard_error;
        session->send("\r");
        ASSERT_TRUE(back_from_adding(*session));

        std::vector<std::string> expected = c.kept;
        expected.insert(expected.end(), {"t1", "t2", "z1"});
        EXPECT_EQ(file_bytes(dictionary()), tagged_records(expected));
    }
}

TEST_F(ReplacedDictionaryTest, AddingWhileMorvexDictAppendsKeepsEveryVerbOnceAndWhole) {
    std::vector<std::string> typed = numbered_tags(2);
    write_file(dictionary(), tagged_records(typed));
    for (int round = 1; round <= ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string appended = verb_tag('t', round);
        write_file(scratch.path() / "more.tsv", tsv_of({appended}));
        ASSERT_TRUE(open_adding(*session, "verbs"));
        ASSERT_TRUE(type_all_but_enter(*session, verb_tag('z', round)));
        PipedRun tool;
        std::thread appending([&] { tool = run_tool(scratch.path(), "append", "more.tsv"); });
        session->send("\r");
        appending.join();
        ASSERT_EQ(tool.status, ExitStatus::code(0)) << tool.standard_error;
        typed.push_back(appended);
        typed.push_back(verb_tag('z', round));
        ASSERT_TRUE(back_from_adding(*session));
    }

    std::map<std::string, int> tags;
    ASSERT_TRUE(tally_whole_records(file_bytes(dictionary()), tags));
    expect_each_once(tags, typed);
}

} // namespace
} // namespace morvex::e2e
