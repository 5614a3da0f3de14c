// The dictionary screens' failures on a real terminal: the exit status, the report below the
// screen left as it stood, the terminal's modes restored, and the files as the failure left them.
#include <cstdio>
#include <functional>

#include "dictionary_screens.hpp"

namespace morvex::e2e {
namespace {

using namespace std::string_literals;

// Where the last typed text stands once every key before the failing Enter is taken.
struct TypedText {
    int column;
    int row;
    std::string text;
};

struct ErrorCase {
    const char* what;
    // Files laid out in the working directory before the run.
    std::function<void(const std::filesystem::path&)> prepare;
    // The menu key and every key up to the Enter that fails.
    std::string keys;
    TypedText last_typed;
    int status;
    // What the failure left in the working directory.
    std::function<::testing::AssertionResult(const std::filesystem::path&)> left;
    std::vector<ResourceLimit> limits{};
};

const std::string TWO_ENTRIES = record_bytes(numbered_entries(2));
const std::string GO = record(field("go"), field(JIT_852), field("went"), field("gone"));
// "was" typed over "went" leaves its "t" behind.
const std::string BE =
    record(field("be"), field(BYT_852), field(3, "wast\0\0\0\0\0\0\0\0"s), field("been"));

void nothing(const std::filesystem::path&) {}

void two_entries(const std::filesystem::path& directory) {
    write_file(directory / "verbs.slv", TWO_ENTRIES);
}

void directory_named_like_it(const std::filesystem::path& directory) {
    std::filesystem::create_directory(directory / "box.slv");
}

auto absent(const char* name) {
    return [name](const std::filesystem::path& directory) {
        if (!std::filesystem::exists(directory / name)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " exists";
    };
}

auto empty_directory(const char* name) {
    return [name](const std::filesystem::path& directory) {
        if (std::filesystem::is_directory(directory / name) &&
            std::filesystem::is_empty(directory / name))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " is no longer an empty directory";
    };
}

auto holding(const char* name, std::string bytes) {
    return [name, bytes = std::move(bytes)](const std::filesystem::path& directory) {
        const std::string held = file_bytes(directory / name);
        if (held == bytes) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << name << " holds " << held.size() << " bytes " << ::testing::PrintToString(held)
               << " instead of " << bytes.size() << " bytes " << ::testing::PrintToString(bytes);
    };
}

// Room for two records and a part of a third.
const std::vector<ResourceLimit> ROOM_FOR_TWO_RECORDS_AND_A_PART = {{RLIMIT_FSIZE, 2 * 52 + 30}};

TypedText shown_at(int column, int row, std::string text) {
    return {column, row, std::move(text)};
}

const ErrorCase ERROR_CASES[] = {
    {"listing a missing dictionary", nothing, "smissing", shown_at(59, 4, "missing"), 2,
     absent("missing.slv")},
    {"creating in a missing directory", nothing, "vnodir/new", shown_at(57, 4, "nodir/new"), 3,
     absent("nodir")},
    {"listing a directory", directory_named_like_it, "sbox", shown_at(59, 4, "box"), 5,
     empty_directory("box.slv")},
    {"creating over a directory", directory_named_like_it, "vbox", shown_at(57, 4, "box"), 5,
     empty_directory("box.slv")},
    {"correcting entry 3 of 2", two_entries, "overbs\r\r3", shown_at(46, 13, "3"), 100,
     holding("verbs.slv", TWO_ENTRIES)},
    {"correcting entry 0", two_entries, "overbs\r\r0", shown_at(46, 13, "0"), 100,
     holding("verbs.slv", TWO_ENTRIES)},
    // The dictionary was emptied before the count was asked.
    {"a count that is not a number", two_entries, "vverbs\r12ab", shown_at(37, 6, "12ab"), 106,
     holding("verbs.slv", "")},
    // The part of the third record that fitted is not left behind.
    {"creating beyond the file-size limit", nothing,
     "vnew\r3\rgo\rjít\rwent\rgone\rbe\rbýt\rwas\rbeen\rdo\rdělat\rdid\rdone",
     shown_at(30, 21, "done"), 101, holding("new.slv", GO + BE), ROOM_FOR_TWO_RECORDS_AND_A_PART},
    {"adding beyond the file-size limit", two_entries, "pverbs\r\rlie\rležet\rlay\rlain",
     shown_at(29, 16, "lain"), 101, holding("verbs.slv", TWO_ENTRIES),
     ROOM_FOR_TWO_RECORDS_AND_A_PART},
};

TEST(DictionaryErrorTest, TheRunEndsWithTheErrorBelowTheScreenAsItStood) {
    for (const ErrorCase& c : ERROR_CASES) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        c.prepare(directory.path());
        PtySession session(Launch{{MORVEX_BINARY}, directory.path(), {}, c.limits});
        ASSERT_TRUE(session.wait_for(menu_shown()));
        session.send(c.keys);
        const TypedText& typed = c.last_typed;
        ASSERT_TRUE(session.wait_for(text_at(typed.column, typed.row, typed.text)));
        const std::vector<std::string> before = frame_of(session.screen());

        session.send("\r");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(c.status));
        const std::vector<std::string> after = frame_of(session.screen());
        const int report_row = typed.row + 1;
        for (int row = 1; row < report_row; ++row)
            EXPECT_EQ(after[row - 1], before[row - 1]) << "row " << row;
        const std::string report = session.row_text(report_row);
        EXPECT_EQ(report.substr(0, 21), report_of(c.status)) << report;
        const std::size_t end = report.find_last_not_of(' ');
        EXPECT_GT(end, 21u) << "a place follows: " << report;
        EXPECT_EQ(report[end], '.') << report;
        EXPECT_EQ(report.find(' ', 21), end + 1) << "the place is one word: " << report;
        for (int row = report_row + 1; row <= 25; ++row)
            EXPECT_EQ(session.row_text(row), padded("")) << "row " << row;
        EXPECT_EQ(session.cursor(), (CursorView{1, report_row + 1, true}));
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));

        EXPECT_TRUE(c.left(directory.path()));
    }
}

} // namespace
} // namespace morvex::e2e
