// The starter dictionary the build makes: clean for a learner, as large as promised, and exactly
// the verbs of its TSV source.
#include <set>

#include "tool_process.hpp"

namespace morvex::testing {
namespace {

std::string lines_without_comments(const std::string& text) {
    std::string kept;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start) + 1;
        if (text[start] != '#') kept += text.substr(start, end - start);
        start = end;
    }
    return kept;
}

TEST(StarterDictionary, PassesTheCheckCleanly) {
    const ToolRun run = run_tool({"check", STARTER_DICTIONARY});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, STARTER_DICTIONARY ": " +
                           std::to_string(read_bytes(STARTER_DICTIONARY).size() / 52) +
                           " verbs, nothing to report\n");
}

class StarterRoundTrip : public ToolFilesTest {};

// Exported, edited nowhere, and imported again, every starter verb comes back byte for byte,
// through a file or through standard output.
TEST_F(StarterRoundTrip, ExportThenImportGivesBackEveryByte) {
    const std::string starter = read_bytes(STARTER_DICTIONARY);
    const ToolRun to_file = run_tool({"export", "-o", path("verbs.tsv"), STARTER_DICTIONARY});
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    const ToolRun to_output = run_tool({"export", STARTER_DICTIONARY});
    ASSERT_EQ(to_output.status, 0) << to_output.err;
    EXPECT_EQ(read_bytes(path("verbs.tsv")), to_output.out);
    write_bytes(path("piped.tsv"), to_output.out);
    for (const char* list : {"verbs.tsv", "piped.tsv"}) {
        const ToolRun import = run_tool({"import", path(list), path("TuLo")});
        ASSERT_EQ(import.status, 0) << import.err;
        EXPECT_EQ(import.err, std::to_string(starter.size() / 52) + " verbs written to " +
                                  path("TuLo.slv") + "\n");
        EXPECT_EQ(read_bytes(path("TuLo.slv")), starter) << list;
    }
}

TEST(StarterDictionary, HoldsAtLeast150VerbsAsTheSourceListsThem) {
    const std::size_t bytes = read_bytes(STARTER_DICTIONARY).size();
    EXPECT_EQ(bytes % 52, 0u);
    EXPECT_GE(bytes / 52, 150u);
    const ToolRun run = run_tool({"export", STARTER_DICTIONARY});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, lines_without_comments(read_bytes(STARTER_TSV)));
}

// A drill that shows the Czech form accepts only the entry it drew, so no meaning may stand for
// two verbs.
TEST(StarterDictionary, NoTwoVerbsShareACzechMeaning) {
    const std::string text = lines_without_comments(read_bytes(STARTER_TSV));
    std::set<std::string> meanings;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t first_tab = text.find('\t', start);
        const std::string meaning =
            text.substr(first_tab + 1, text.find('\t', first_tab + 1) - first_tab - 1);
        EXPECT_TRUE(meanings.insert(meaning).second) << meaning;
        start = end + 1;
    }
    EXPECT_GE(meanings.size(), 150u);
}

} // namespace
} // namespace morvex::testing
