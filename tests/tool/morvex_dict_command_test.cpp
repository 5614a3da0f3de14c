// The built morvex-dict run on files: usage, round trip, the program's own bytes, refusals that
// leave a dictionary alone, and the check's report.
#include <sys/stat.h>

#include "app/shared/run_state.hpp"
#include "console/utf8.hpp"
#include "support/headless_backend.hpp"
#include "tool_process.hpp"

namespace morvex::testing {
namespace {

using Verbs = std::vector<std::array<std::string_view, 4>>;

const Verbs FIRST_VERBS = {{"understand", "rozumět", "understood", "understood"},
                           {"go", "jít", "went", "gone"}};
const Verbs MORE_VERBS = {{"withstand", "odolat", "withstood", "withstood"},
                          {"be", "být", "was", "been"}};

std::string tsv_of(const Verbs& verbs) {
    std::string text;
    for (const auto& verb : verbs)
        text += std::string(verb[0]) + '\t' + std::string(verb[1]) + '\t' + std::string(verb[2]) +
                '\t' + std::string(verb[3]) + '\n';
    return text;
}

void type_into_entry_buffer(const std::array<std::string_view, 4>& verb) {
    for (VerbForm form : VERB_FORMS) {
        std::string cp852;
        ASSERT_TRUE(utf8_to_cp852(verb[form_index(form)], cp852));
        entry_buffer.store_field(form, cp852);
    }
}

class MorvexDictTest : public ToolFilesTest {
  protected:
    void SetUp() override {
        ToolFilesTest::SetUp();
        attach_console(keys, tones);
        reset_run(); // as at the program's start-up
    }

    // What the creating screen writes when the verbs are typed into a new dictionary.
    void program_creates(const std::string& dictionary, const Verbs& verbs) {
        dictionary_file.create_empty(dictionary);
        for (const auto& verb : verbs) {
            type_into_entry_buffer(verb);
            dictionary_file.write_entry(entry_buffer);
        }
        dictionary_file.close_dictionary();
    }

    // What the adding screen writes per verb: it lists the dictionary, reading every record,
    // then writes the typed verb behind the last one.
    void program_adds(const std::string& dictionary, const Verbs& verbs) {
        for (const auto& verb : verbs) {
            dictionary_file.open_existing(dictionary);
            for (std::uint16_t n = dictionary_file.entry_count(); n > 0; --n)
                dictionary_file.read_entry(entry_buffer);
            type_into_entry_buffer(verb);
            dictionary_file.write_entry(entry_buffer);
            dictionary_file.close_dictionary();
        }
    }

    HeadlessBackend keys;
    RecordingTone tones;
};

TEST_F(MorvexDictTest, UsageGoesToStandardErrorWithStatusTwo) {
    const std::vector<std::vector<std::string>> calls = {{},
                                                         {"--help"},
                                                         {"help"},
                                                         {"convert", "a.slv"},
                                                         {"export"},
                                                         {"export", "a", "b"},
                                                         {"import", "a.tsv"},
                                                         {"append", "a.tsv"},
                                                         {"check"},
                                                         {"check", "a", "b"},
                                                         {"import", "a", "b", "c"}};
    for (const auto& args : calls) {
        const ToolRun run = run_tool(args);
        const std::string shown = args.empty() ? "(none)" : args[0];
        EXPECT_EQ(run.status, 2) << shown;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_TRUE(run.err.starts_with("usage: morvex-dict export DICT.slv\n")) << shown;
    }
    EXPECT_TRUE(file_names().empty());
}

TEST_F(MorvexDictTest, ExportAfterImportGivesTheInputBack) {
    const std::string input = "understand\trozumět\tunderstood\tunderstood\n"
                              "become\tstát se\tbecame\tbecome\n"
                              " odd\tďábel úpěl\t\tgot/gotten\n"
                              "\t\t\t\n"
                              "ŽŽŽŽŽŽŽŽŽŽŽŽ\tčččččččččččč\tx\ty\n";
    write_bytes(path("in.tsv"), input);
    const ToolRun import = run_tool({"import", path("in.tsv"), path("verbs.slv")});
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.out + import.err, "");
    EXPECT_EQ(read_bytes(path("verbs.slv")).size(), 5 * ENTRY_SIZE);

    const ToolRun exported = run_tool({"export", path("verbs.slv")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    EXPECT_EQ(exported.out, input);
}

TEST_F(MorvexDictTest, ImportWritesTheBytesTheProgramWritesForTheSameTexts) {
    Verbs verbs = FIRST_VERBS;
    verbs.insert(verbs.end(), MORE_VERBS.begin(), MORE_VERBS.end());
    program_creates(path("program.slv"), verbs);
    write_bytes(path("in.tsv"), tsv_of(verbs));
    ASSERT_EQ(run_tool({"import", path("in.tsv"), path("tool.slv")}).status, 0);
    EXPECT_EQ(read_bytes(path("tool.slv")), read_bytes(path("program.slv")));
}

TEST_F(MorvexDictTest, AppendWritesTheBytesTheAddingScreenWrites) {
    // Both dictionaries end in a remainder, which the next entry overwrites.
    program_creates(path("program.slv"), FIRST_VERBS);
    const std::string start = read_bytes(path("program.slv")) + std::string(16, 'Z');
    write_bytes(path("program.slv"), start);
    write_bytes(path("tool.slv"), start);
    reset_run();
    program_adds(path("program.slv"), MORE_VERBS);

    write_bytes(path("more.tsv"), tsv_of(MORE_VERBS));
    const ToolRun run = run_tool({"append", path("more.tsv"), path("tool.slv")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(path("tool.slv")).size(), 4 * ENTRY_SIZE);
    EXPECT_EQ(read_bytes(path("tool.slv")), read_bytes(path("program.slv")));
}

TEST_F(MorvexDictTest, ABadFileLeavesTheDictionaryAsItWas) {
    program_creates(path("verbs.slv"), FIRST_VERBS);
    const std::string before = read_bytes(path("verbs.slv"));
    write_bytes(path("bad.tsv"), "withstand\todolat\twithstood\twithstood\n"
                                 "be\tbýt\twas\n"
                                 "# a comment\n"
                                 "understanding\trozumět\tunderstood\tunderstood\n");
    const std::string expected_err =
        path("bad.tsv") +
        ":2: 3 fields, expected 4 split by tabs: base form, Czech form, past simple, past "
        "participle\n" +
        path("bad.tsv") + ":4: base form \"understanding\" has 13 characters, at most 12 fit\n";
    for (std::string command : {"import", "append"}) {
        const ToolRun run = run_tool({command, path("bad.tsv"), path("verbs.slv")});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_EQ(run.err, expected_err) << command;
        EXPECT_EQ(read_bytes(path("verbs.slv")), before) << command;
        EXPECT_EQ(file_names(), (std::vector<std::string>{"bad.tsv", "verbs.slv"})) << command;
    }
    EXPECT_EQ(run_tool({"import", path("bad.tsv"), path("new.slv")}).status, 1);
    EXPECT_EQ(file_names(), (std::vector<std::string>{"bad.tsv", "verbs.slv"}));
}

TEST_F(MorvexDictTest, NoDictionaryGrowsBeyond65535Entries) {
    write_bytes(path("full.slv"), std::string(65535 * ENTRY_SIZE, '\0'));
    write_bytes(path("one.tsv"), "# one more\ngo\tjít\twent\tgone\n");
    const ToolRun append = run_tool({"append", path("one.tsv"), path("full.slv")});
    EXPECT_EQ(append.status, 1);
    EXPECT_EQ(append.err,
              path("one.tsv") + ":2: would be entry 65536, a dictionary holds at most 65535\n");
    EXPECT_EQ(read_bytes(path("full.slv")).size(), 65535 * ENTRY_SIZE);

    std::string many;
    for (int k = 0; k < 65536; ++k) many += "a\tb\tc\td\n";
    write_bytes(path("many.tsv"), many);
    const ToolRun import = run_tool({"import", path("many.tsv"), path("new.slv")});
    EXPECT_EQ(import.status, 1);
    EXPECT_EQ(import.err, path("many.tsv") +
                              ":65536: would be entry 65536, a dictionary holds at most 65535\n");
    EXPECT_FALSE(std::filesystem::exists(path("new.slv")));
}

TEST_F(MorvexDictTest, FilesThatCannotBeReadOrWrittenAreReportedWithStatusOne) {
    write_bytes(path("in.tsv"), tsv_of(FIRST_VERBS));
    const std::string missing = path("missing.slv");
    const std::string no_directory = path("nowhere/verbs.slv");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"export", missing}, "morvex-dict: " + missing + ": No such file or directory\n"},
        {{"check", missing}, "morvex-dict: " + missing + ": No such file or directory\n"},
        {{"append", path("in.tsv"), missing},
         "morvex-dict: " + missing + ": No such file or directory\n"},
        {{"import", path("none.tsv"), missing},
         "morvex-dict: " + path("none.tsv") + ": No such file or directory\n"},
        {{"import", path("in.tsv"), no_directory},
         "morvex-dict: " + no_directory + ": No such file or directory\n"},
        {{"import", path("in.tsv"), directory.string()},
         "morvex-dict: " + directory.string() + ": Is a directory\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = run_tool(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "") << c.err;
    }
    EXPECT_EQ(file_names(), std::vector<std::string>{"in.tsv"});
}

TEST_F(MorvexDictTest, AReplacedDictionaryKeepsItsPermissions) {
    program_creates(path("verbs.slv"), FIRST_VERBS);
    ASSERT_EQ(::chmod(path("verbs.slv").c_str(), 0640), 0);
    write_bytes(path("in.tsv"), tsv_of(MORE_VERBS));
    ASSERT_EQ(run_tool({"import", path("in.tsv"), path("verbs.slv")}).status, 0);
    struct stat status {};
    ASSERT_EQ(::stat(path("verbs.slv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(MorvexDictTest, CheckNamesTheFaultyEntries) {
    write_bytes(path("in.tsv"), "go\tjít\twent\tgone\n"
                                "be\t\twas\tbeen\n"
                                "get\tdostat\tgot\tgot/gotten\n"
                                "go\tjet\twent \tgone\n");
    ASSERT_EQ(run_tool({"import", path("in.tsv"), path("verbs.slv")}).status, 0);
    const std::string dictionary = path("verbs.slv");
    const ToolRun run = run_tool({"check", dictionary});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, dictionary + ": entry 2: Czech form is empty\n" + dictionary +
                           ": entry 3: past participle \"got/gotten\" holds \"/\" alternatives\n" +
                           dictionary +
                           ": entry 4: past simple \"went \" has blanks around the text\n" +
                           dictionary + ": entry 4: base form \"go\" repeats entry 1\n");

    write_bytes(path("clean.tsv"), tsv_of(FIRST_VERBS));
    ASSERT_EQ(run_tool({"import", path("clean.tsv"), dictionary}).status, 0);
    const ToolRun clean = run_tool({"check", dictionary});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out + clean.err, "");
}

} // namespace
} // namespace morvex::testing
