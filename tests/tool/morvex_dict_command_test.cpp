// The built morvex-dict run on files: the command line, round trip, the program's own bytes,
// refusals that leave a dictionary alone, the check's report, the names of dictionaries, the
// files teachers have, and the messages in Czech.
#include <optional>
#include <sys/stat.h>

#include "console/utf8.hpp"
#include "run/run_state.hpp"
#include "support/headless_backend.hpp"
#include "tool_process.hpp"

namespace morvex::testing {
namespace {

using Verbs = std::vector<std::array<std::string_view, 4>>;

// The texts are UTF-8 and views of string literals, so they stay valid for the whole run. The
// check test expects nothing to report on these two verbs, so they must keep filled fields, no
// blanks around a text, no "/" and no repeated base form.
const Verbs FIRST_VERBS = {{"understand", "rozumět", "understood", "understood"},
                           {"go", "jít", "went", "gone"}};
// "be" has "was" here, not "was/were", because check reports "/" alternatives. These two verbs are
// appended to a list that check must then find clean, so no base form may repeat one of that list
// either.
const Verbs MORE_VERBS = {{"withstand", "odolat", "withstood", "withstood"},
                          {"be", "být", "was", "been"}};

// Gives the very text that export prints, with tabs between the fields, a line feed after each
// verb and no row of names. It therefore serves both as input for import and as the expected
// output of export. An empty list gives an empty string.
std::string tsv_of(const Verbs& verbs) {
    std::string text;
    for (const auto& verb : verbs)
        text += std::string(verb[0]) + '\t' + std::string(verb[1]) + '\t' + std::string(verb[2]) +
                '\t' + std::string(verb[3]) + '\n';
    return text;
}

// Fills the program's global entry_buffer with one verb, each field converted from UTF-8 to CP852
// first. A text that does not convert fails the test, but ASSERT_TRUE leaves just this function:
// the caller goes on, and the fields not yet stored keep their earlier contents.
void type_into_entry_buffer(const std::array<std::string_view, 4>& verb) {
    for (VerbForm form : VERB_FORMS) {
        std::string cp852;
        ASSERT_TRUE(utf8_to_cp852(verb[form_index(form)], cp852));
        entry_buffer.store_field(form, cp852);
    }
}

// Sets two writers against each other: the program's own code, run in this process through the
// globals dictionary_file and entry_buffer, and the built tool, run as a command. They meet in the
// files of the test's directory, which are compared byte for byte.
class MorvexDictTest : public ToolFilesTest {
  protected:
    // The program's state is global and outlives a test, while googletest makes a new fixture
    // object for each one. So the console is attached to this object's members and the run is
    // reset before every test, or one test's state would reach the next.
    void SetUp() override {
        ToolFilesTest::SetUp();
        attach_console(keys, tones);
        reset_run(); // as at the program's start-up
    }

    // What the creating screen writes when the verbs are typed into a new dictionary.
    void program_creates(const std::string& dictionary, const Verbs& verbs) {
        // Writing through dictionary_file leaves a "-journal" file beside the dictionary, which
        // the tool's import does not. Tests that list the directory therefore expect
        // "verbs.slv-journal" after this helper, and none where the tool alone wrote. An empty
        // list of verbs still makes a file, with no entries in it.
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
        // The dictionary is opened and closed again for each verb, so the second verb is added
        // after a listing that already includes the first. With two entries at the start, the
        // first round reads two records and the second reads three.
        for (const auto& verb : verbs) {
            dictionary_file.open_existing(dictionary);
            // Reading as many records as entry_count gives brings the file to the end of the last
            // whole record, where write_entry then writes. Bytes of an unfinished record behind it
            // are overwritten, not kept in front of the new entry.
            for (std::uint16_t n = dictionary_file.entry_count(); n > 0; --n)
                dictionary_file.read_entry(entry_buffer);
            // The verb must be typed after the reading loop, because read_entry fills the same
            // entry_buffer. Typed before it, the verb would be lost and the last record read would
            // be written a second time.
            type_into_entry_buffer(verb);
            dictionary_file.write_entry(entry_buffer);
            dictionary_file.close_dictionary();
        }
    }

    // Members, not locals of SetUp, so that both are still there while the test body runs the
    // program's code.
    HeadlessBackend keys;
    RecordingTone tones;
};

TEST_F(MorvexDictTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
    // The last call has one dictionary too many and would be a usage error without "-h". Help wins
    // wherever it stands on the line, and neither "a" nor "b" has to exist.
    const std::vector<std::vector<std::string>> calls = {
        {"--help"}, {"-h"}, {"help"}, {"import", "--help"}, {"check", "a", "b", "-h"}};
    for (const auto& args : calls) {
        const ToolRun run = run_tool(args);
        EXPECT_EQ(run.status, 0) << args[0];
        EXPECT_EQ(run.err, "") << args[0];
        EXPECT_TRUE(run.out.starts_with("usage: morvex-dict export [-o FILE] DICT\n")) << args[0];
        // Every option the tool takes is in the help.
        for (const char* option :
             {"--output", "--encoding", "--separator", "--html", "--no-html", "--header",
              "--no-header", "--allow-empty", "--site", "--qr", "--key", "--list", "--csv",
              "--quiet", "--verbose", "--help", "--version"})
            EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    const ToolRun version = run_tool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "morvex-dict (morvex) " MORVEX_VERSION "\n");
    EXPECT_EQ(version.err, "");
    // Asking for help or the version leaves no file behind, even with import on the line.
    EXPECT_TRUE(file_names().empty());
}

// Status 2 is kept for a wrong command line, and status 1 for files that cannot be used. None of
// the files named in the cases exists, so getting 2 and not 1 also shows that the line is judged
// before a file is opened.
TEST_F(MorvexDictTest, AWrongCommandLineIsNamedWithStatusTwo) {
    // An option is named in the message as it was typed, so "-o" is not reported as "--output". An
    // option the tool knows but the command does not take has a message of its own, apart from
    // that of an unknown option.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "no command given"},
        {{"convert", "a.slv"}, "unknown command \"convert\""},
        {{"export"}, "export takes one dictionary"},
        {{"export", "a", "b"}, "export takes one dictionary"},
        {{"import", "a.tsv"}, "import takes a word list and a dictionary"},
        {{"append", "a.tsv"}, "append takes a word list and a dictionary"},
        {{"check"}, "check takes one dictionary"},
        {{"check", "a", "b"}, "check takes one dictionary"},
        {{"import", "a", "b", "c"}, "import takes a word list and a dictionary"},
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"import", "-x", "a.tsv", "b"}, "unknown option \"-x\""},
        {{"export", "--allow-empty", "a"}, "export takes no option \"--allow-empty\""},
        {{"check", "-o", "out.tsv", "a"}, "check takes no option \"-o\""},
        {{"import", "--encoding", "ebcdic", "a.tsv", "b"},
         "unknown encoding \"ebcdic\": name one of utf-8, utf-16, utf-16le, utf-16be, "
         "windows-1250, iso-8859-2"},
        {{"import", "--separator=tabs", "a.tsv", "b"},
         "unknown separator \"tabs\": name tab, semicolon or comma"},
        {{"import", "a.tsv", "b", "--encoding"}, "the option \"--encoding\" needs a value"},
        {{"check", "--quiet=yes", "a"}, "the option \"--quiet\" takes no value"},
        {{"import", "a.tsv", ""}, "an empty name names no file"},
        {{"results"}, "results takes result links or files of them"},
        {{"results", "--key"}, "the option \"--key\" needs a value"},
        {{"link", "--csv", "a"}, "link takes no option \"--csv\""},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool(c.args);
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_EQ(run.out, "") << c.error;
        EXPECT_EQ(run.err,
                  "morvex-dict: " + c.error + "\nTry \"morvex-dict --help\" for the usage.\n");
    }
    EXPECT_TRUE(file_names().empty());
}

TEST_F(MorvexDictTest, ExportAfterImportGivesTheInputBack) {
    // Each odd line holds something a careless import would lose: a leading blank, an empty field
    // between filled ones, "/" alternatives, a verb of four empty fields, and fields of twelve
    // letters that take two bytes each in UTF-8. The last shows that the limit of 12 counts
    // characters, not bytes.
    const std::string input = "understand\trozumět\tunderstood\tunderstood\n"
                              "become\tstát se\tbecame\tbecome\n"
                              " odd\tďábel úpěl\t\tgot/gotten\n"
                              "\t\t\t\n"
                              "ŽŽŽŽŽŽŽŽŽŽŽŽ\tčččččččččččč\tx\ty\n";
    write_bytes(path("in.tsv"), input);
    const ToolRun import = run_tool({"import", path("in.tsv"), path("verbs.slv")});
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.out, "");
    EXPECT_EQ(import.err, "5 verbs written to " + path("verbs.slv") + "\n");
    // Five verbs make exactly five records: the file has no header, no stored count and no end
    // mark, so its size alone gives the number of entries.
    EXPECT_EQ(read_bytes(path("verbs.slv")).size(), 5 * ENTRY_SIZE);

    const ToolRun exported = run_tool({"export", path("verbs.slv")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    EXPECT_EQ(exported.out, input);
}

// Whole files are compared, including the bytes that lie behind a short text in its fixed field.
// Equal texts are not enough to pass.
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
    // Sixteen bytes are less than one record, so both files still hold two entries and have a tail
    // that belongs to none. Both writers must start from this same content for their results to be
    // comparable.
    const std::string start = read_bytes(path("program.slv")) + std::string(16, 'Z');
    write_bytes(path("program.slv"), start);
    write_bytes(path("tool.slv"), start);
    // Adding is a new run of the program after the one that created the dictionary, so the state
    // is put back to that of the start-up in between.
    reset_run();
    program_adds(path("program.slv"), MORE_VERBS);

    write_bytes(path("more.tsv"), tsv_of(MORE_VERBS));
    const ToolRun run = run_tool({"append", path("more.tsv"), path("tool.slv")});
    EXPECT_EQ(run.status, 0) << run.err;
    // Two entries and two added ones make four records, with nothing left of the sixteen bytes.
    // The size is checked on its own because the comparison below would also pass if both writers
    // kept the tail.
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
        // The journal is the one program_creates left. The refused command adds no file, not even
        // a temporary one.
        EXPECT_EQ(file_names(),
                  (std::vector<std::string>{"bad.tsv", "verbs.slv", "verbs.slv-journal"}))
            << command;
    }
    // With no dictionary there before, a refused import must not leave an empty new.slv behind.
    EXPECT_EQ(run_tool({"import", path("bad.tsv"), path("new.slv")}).status, 1);
    EXPECT_EQ(file_names(),
              (std::vector<std::string>{"bad.tsv", "verbs.slv", "verbs.slv-journal"}));
}

TEST_F(MorvexDictTest, NoDictionaryGrowsBeyond65535Entries) {
    // A record of zero bytes has four length bytes of 0, which makes it a valid entry of four
    // empty texts. That gives a full dictionary without writing out 65535 verbs. The limit is the
    // largest number the 16-bit entry count can hold.
    write_bytes(path("full.slv"), std::string(65535 * ENTRY_SIZE, '\0'));
    write_bytes(path("one.tsv"), "# one more\ngo\tjít\twent\tgone\n");
    const ToolRun append = run_tool({"append", path("one.tsv"), path("full.slv")});
    EXPECT_EQ(append.status, 1);
    EXPECT_EQ(append.err,
              path("one.tsv") + ":2: would be entry 65536, a dictionary holds at most 65535\n");
    EXPECT_EQ(read_bytes(path("full.slv")).size(), 65535 * ENTRY_SIZE);

    std::string many;
    // One line more than fits. The first 65535 verbs are good, yet the import as a whole is
    // refused and new.slv is not made.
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
    // Where both files of an import are missing, the word list is the one reported. In the last
    // case the name "folder" gets its ".slv" first, so it meets the directory folder.slv and not a
    // free name.
    const Case cases[] = {
        {{"export", missing}, "morvex-dict: " + missing + ": No such file or directory\n"},
        {{"check", missing}, "morvex-dict: " + missing + ": No such file or directory\n"},
        {{"append", path("in.tsv"), missing},
         "morvex-dict: " + missing + ": No such file or directory\n"},
        {{"import", path("none.tsv"), missing},
         "morvex-dict: " + path("none.tsv") + ": No such file or directory\n"},
        {{"import", path("in.tsv"), no_directory},
         "morvex-dict: " + no_directory + ": No such file or directory\n"},
        {{"import", path("in.tsv"), path("folder")},
         "morvex-dict: " + path("folder.slv") + ": Is a directory\n"},
    };
    // The cases hold names and no open files, so making the directory here is early enough. It has
    // to exist before the loop, or the last case would simply write a new dictionary.
    std::filesystem::create_directory(path("folder.slv"));
    for (const Case& c : cases) {
        const ToolRun run = run_tool(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "") << c.err;
    }
    // The append did not create the missing dictionary, and the failed imports left no
    // half-written file.
    EXPECT_EQ(file_names(), (std::vector<std::string>{"folder.slv", "in.tsv"}));
}

TEST_F(MorvexDictTest, AReplacedDictionaryKeepsItsPermissions) {
    program_creates(path("verbs.slv"), FIRST_VERBS);
    // A newly made file would get 0644 under the common umask of 022. With 0640 the test notices
    // if the import puts a new file in place of the old one without carrying its mode over.
    ASSERT_EQ(::chmod(path("verbs.slv").c_str(), 0640), 0);
    write_bytes(path("in.tsv"), tsv_of(MORE_VERBS));
    ASSERT_EQ(run_tool({"import", path("in.tsv"), path("verbs.slv")}).status, 0);
    struct stat status {};
    ASSERT_EQ(::stat(path("verbs.slv").c_str(), &status), 0);
    // The mask takes off the file type bits of st_mode and leaves the permissions with the
    // set-user, set-group and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(MorvexDictTest, CheckNamesTheFaultyEntries) {
    // Entry 1 is sound and the other three each have a fault. The two verbs "go" differ in their
    // Czech form, "jít" and "jet", so a repeat is judged by the base form alone.
    write_bytes(path("in.tsv"), "go\tjít\twent\tgone\n"
                                "be\t\twas\tbeen\n"
                                "get\tdostat\tgot\tgot/gotten\n"
                                "go\tjet\twent \tgone\n");
    // Import accepts all four verbs: an empty field, "/" and a blank at the end are findings for
    // check, not reasons to refuse a list.
    ASSERT_EQ(run_tool({"import", path("in.tsv"), path("verbs.slv")}).status, 0);
    const std::string dictionary = path("verbs.slv");
    const ToolRun run = run_tool({"check", dictionary});
    // Findings are the result of the command, so they go to standard output, while the status
    // still becomes 1. Entry 4 gives two lines, the fault in its own field before the repeat of
    // entry 1.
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
    EXPECT_EQ(clean.out, "");
    // That there is nothing to report is a remark, not a finding. It goes to standard error, so a
    // script that collects standard output gets nothing from a clean dictionary, and "-q" silences
    // it.
    EXPECT_EQ(clean.err, dictionary + ": 2 verbs, nothing to report\n");
    const ToolRun quiet = run_tool({"check", "-q", dictionary});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
}

// "TuLo" names TuLo.slv for the program, which appends ".slv" to what the learner types: so it
// does for the tool, and "TuLo.slv" names the same file.
TEST_F(MorvexDictTest, DictionaryNamesFollowTheProgramsRule) {
    write_bytes(path("in.tsv"), tsv_of(FIRST_VERBS));
    const ToolRun import = run_tool({"import", path("in.tsv"), path("slovesa")});
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.err, "2 verbs written to " + path("slovesa.slv") + "\n");
    // The import made one file, under the full name, with no second file called "slovesa" beside
    // it.
    EXPECT_EQ(file_names(), (std::vector<std::string>{"in.tsv", "slovesa.slv"}));
    for (const std::string& name : {path("slovesa"), path("slovesa.slv")}) {
        const ToolRun exported = run_tool({"export", name});
        EXPECT_EQ(exported.status, 0) << name;
        EXPECT_EQ(exported.out, tsv_of(FIRST_VERBS)) << name;
        EXPECT_EQ(run_tool({"check", "-q", name}).status, 0) << name;
    }
    // The same two verbs are added again. Append does not refuse repeats, so the count goes from 2
    // to 4.
    const ToolRun append = run_tool({"append", path("in.tsv"), path("slovesa")});
    EXPECT_EQ(append.status, 0) << append.err;
    EXPECT_EQ(append.err,
              "2 verbs added to " + path("slovesa.slv") + ", which now holds 4 verbs\n");
    EXPECT_EQ(read_bytes(path("slovesa.slv")).size(), 4 * ENTRY_SIZE);

    // A dictionary an older tool wrote without ".slv" is named, with what to do about it.
    write_bytes(path("old"), read_bytes(path("slovesa.slv")));
    // There is a file "old" but no old.slv. The name still leads to old.slv, and the file without
    // the ending is used just for the advice, though its content is a good dictionary.
    for (const char* command : {"export", "check"}) {
        const ToolRun run = run_tool({command, path("old")});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_EQ(run.err, "morvex-dict: " + path("old.slv") + ": no such dictionary; " +
                               path("old") +
                               " is a file, but morvex opens only names ending in .slv: rename "
                               "it to " +
                               path("old.slv") + "\n")
            << command;
    }
}

// The shell empties verbs.tsv before a failed export can say a word; the import of what is left
// must not empty the dictionary.
TEST_F(MorvexDictTest, AnEmptyWordListEmptiesADictionaryOnlyWhenAskedTo) {
    const std::string starter = read_bytes(STARTER_DICTIONARY);
    write_bytes(path("TuLo.slv"), starter);
    write_bytes(path("verbs.tsv"), "");
    // The dictionary is named with the number of verbs it would lose, worked out here from the
    // file's size so that the test holds for a starter dictionary of any length.
    const ToolRun refused = run_tool({"import", path("verbs.tsv"), path("TuLo.slv")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "morvex-dict: " + path("verbs.tsv") +
                               " holds no verbs, and importing it would empty " + path("TuLo.slv") +
                               ", which holds " + std::to_string(starter.size() / ENTRY_SIZE) +
                               " verbs: nothing is written; give --allow-empty to empty it\n");
    EXPECT_EQ(read_bytes(path("TuLo.slv")), starter);
    EXPECT_EQ(file_names(), (std::vector<std::string>{"TuLo.slv", "verbs.tsv"}));

    // Comments and a row of column names hold no verbs either.
    write_bytes(path("names.tsv"), "# verbs\nInfinitiv\tČesky\tMinulý čas\tPříčestí\n");
    // A row of names must be recognised before the verbs are counted. Taken for a verb, it would
    // make a list of one, pass the guard against emptying and replace the whole starter
    // dictionary.
    EXPECT_EQ(run_tool({"import", "-q", path("names.tsv"), path("TuLo")}).status, 1);
    EXPECT_EQ(read_bytes(path("TuLo.slv")), starter);

    const ToolRun allowed =
        run_tool({"import", "--allow-empty", path("verbs.tsv"), path("TuLo.slv")});
    EXPECT_EQ(allowed.status, 0) << allowed.err;
    EXPECT_EQ(allowed.err, "0 verbs written to " + path("TuLo.slv") + "\n");
    // An emptied dictionary is a file of no bytes that stays in place; it is not deleted.
    EXPECT_EQ(read_bytes(path("TuLo.slv")), "");

    // A new dictionary has nothing to lose.
    const ToolRun fresh = run_tool({"import", path("verbs.tsv"), path("new")});
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_TRUE(std::filesystem::exists(path("new.slv")));
}

TEST_F(MorvexDictTest, ExportToAFileReplacesItOnlyWhenTheExportSucceeds) {
    program_creates(path("verbs.slv"), FIRST_VERBS);
    write_bytes(path("out.tsv"), "the old text\n");
    // The output file's name is used as given, without ".slv" added, unlike the dictionary's name
    // "verbs" in the same call. An output file that already exists is replaced without an option
    // to allow it.
    const ToolRun done = run_tool({"export", "-o", path("out.tsv"), path("verbs")});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(done.err, "2 verbs written to " + path("out.tsv") + "\n");
    EXPECT_EQ(read_bytes(path("out.tsv")), tsv_of(FIRST_VERBS));
    EXPECT_EQ(file_names(),
              (std::vector<std::string>{"out.tsv", "verbs.slv", "verbs.slv-journal"}));

    write_bytes(path("text.slv"), tsv_of(MORE_VERBS));
    // Three ways to fail: no dictionary, a file that is no dictionary, and an output that is the
    // dictionary itself. In the last, "verbs" and "verbs.slv" are spelled differently but name one
    // file, so they must be compared after the ending is added.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } failures[] = {
        {{"export", "--output=" + path("out.tsv"), path("missing")},
         "morvex-dict: " + path("missing.slv") + ": No such file or directory\n"},
        {{"export", path("text"), "-o", path("out.tsv")},
         "morvex-dict: " + path("text.slv") +
             " is a text file, not a dictionary: to make a dictionary of it, morvex-dict "
             "import " +
             path("text.slv") + " NAME\n"},
        {{"export", path("verbs"), "-o", path("verbs.slv")},
         "morvex-dict: " + path("verbs.slv") +
             " is the dictionary itself: export it to another file\n"},
    };
    // Kept to show that the export onto itself leaves the dictionary's bytes alone.
    const std::string dictionary = read_bytes(path("verbs.slv"));
    for (const auto& failure : failures) {
        // Written anew for each case, so that a case which spoiled the file would not make the
        // following ones fail as well.
        write_bytes(path("out.tsv"), "the old text\n");
        const ToolRun run = run_tool(failure.args);
        EXPECT_EQ(run.status, 1) << failure.err;
        EXPECT_EQ(run.out, "") << failure.err;
        EXPECT_EQ(run.err, failure.err);
        EXPECT_EQ(read_bytes(path("out.tsv")), "the old text\n") << failure.err;
        EXPECT_EQ(read_bytes(path("verbs.slv")), dictionary) << failure.err;
        EXPECT_EQ(file_names(), (std::vector<std::string>{"out.tsv", "text.slv", "verbs.slv",
                                                          "verbs.slv-journal"}));
    }
}

// A text file given where a dictionary belongs is said to be one in a single line, instead of a
// finding for every field its letters make; bytes that are neither are said to be no dictionary.
TEST_F(MorvexDictTest, ExportAndCheckSayPlainlyWhatIsNoDictionary) {
    write_bytes(path("verbs.tsv"), read_bytes(STARTER_TSV));
    // The name verbs.tsv lacks ".slv" too, but the advice differs from the one for a dictionary
    // without the ending: renaming a text would not help, so the message points to import.
    const std::string text_file =
        "morvex-dict: " + path("verbs.tsv") +
        " is a text file, not a dictionary: to make a dictionary of it, morvex-dict import " +
        path("verbs.tsv") + " NAME\n";
    // Each of the three records starts with a length byte of 200, far above 12, while its other
    // three length bytes are 1 and allowed. One bad length is enough to count a record as bad,
    // which gives "3 of its 3".
    std::string junk(3 * ENTRY_SIZE, '\x01');
    for (std::size_t k = 0; k < 3; ++k) junk[k * ENTRY_SIZE] = static_cast<char>(200);
    write_bytes(path("junk.slv"), junk);
    std::string damaged = read_bytes(STARTER_DICTIONARY);
    // Skipping one record and then one field leads to the length byte of the second entry's Czech
    // form. 13 is the smallest value that is too large.
    damaged[ENTRY_SIZE + FIELD_SIZE] = 13;
    write_bytes(path("damaged.slv"), damaged);
    // Two whole records and 16 bytes of a third.
    write_bytes(path("short.slv"), read_bytes(STARTER_DICTIONARY).substr(0, 2 * ENTRY_SIZE + 16));

    // Export stops at the first length it cannot read, as it has no sound text to print, while
    // check reports a single damaged record and goes on. The damaged word "procitnout" has 10
    // letters, and the report shows 12 characters of the field, the most it can hold. A tail that
    // makes no record is just a warning, and its export still has status 0.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"check", path("verbs.tsv")}, 1, "", text_file},
        {{"export", path("verbs.tsv")}, 1, "", text_file},
        {{"export", path("junk")},
         1,
         "",
         "morvex-dict: " + path("junk.slv") +
             " is not a dictionary: entry 1's base form has the length byte 200, and a field "
             "holds at most 12\n"},
        {{"check", path("junk")},
         1,
         "",
         "morvex-dict: " + path("junk.slv") +
             " is not a dictionary: 3 of its 3 records have a length byte above 12\n"},
        {{"export", path("damaged")},
         1,
         "",
         "morvex-dict: " + path("damaged.slv") +
             " is not a dictionary: entry 2's Czech form has the length byte 13, and a field "
             "holds at most 12\n"},
        // One damaged record of many is worth its finding.
        {{"check", path("damaged")},
         1,
         path("damaged.slv") +
             ": entry 2: Czech form has the length byte 13, a field holds at most 12\n" +
             path("damaged.slv") +
             ": entry 2: Czech form \"procitnout  \" holds a character nobody can type\n",
         ""},
        {{"export", path("short")},
         0,
         "arise\tvzniknout\tarose\tarisen\nawake\tprocitnout\tawoke\tawoken\n",
         path("short.slv") +
             ": the last 16 bytes, after entry 2, make no whole record and are not exported\n"},
        // The other way round: a dictionary given where a word list belongs.
        {{"import", STARTER_DICTIONARY, path("new")},
         1,
         "",
         "morvex-dict: " STARTER_DICTIONARY " is a dictionary, not a text file: to see its verbs "
         "as text, morvex-dict export " STARTER_DICTIONARY "\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << ' ' << c.args[1];
        EXPECT_EQ(run.out, c.out) << c.args[0] << ' ' << c.args[1];
        EXPECT_EQ(run.err, c.err) << c.args[0] << ' ' << c.args[1];
    }
    EXPECT_FALSE(std::filesystem::exists(path("new.slv")));
}

TEST_F(MorvexDictTest, QuietSaysOnlyWhatIsWrongAndVerboseAlsoHowTheListWasRead) {
    const std::string czech = path("czech.tsv");
    std::filesystem::copy_file(TEACHER_FILES "/windows_1250.tsv", czech);
    write_bytes(path("plain.tsv"), tsv_of(MORE_VERBS));
    write_bytes(path("bad.tsv"), "go\tjít\twent\n");
    const std::string dictionary = path("verbs.slv");
    // The order of the cases matters, as all work on one dictionary. The three imports each
    // replace it with 4 verbs, the append brings it to 6, the bad list changes nothing, and export
    // and check then find 6. Reading as Windows-1250 is mentioned without "-v", reading as UTF-8
    // or splitting by tabs only with it.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"import", "-q", czech, dictionary}, 0, ""},
        {{"import", czech, dictionary},
         0,
         czech + ": read as Windows-1250 text\n4 verbs written to " + dictionary + "\n"},
        {{"import", czech, dictionary, "--verbose"},
         0,
         czech + ": read as Windows-1250 text\n" + czech + ": fields split by tabs\n" +
             "4 verbs written to " + dictionary + "\n"},
        {{"-v", "append", path("plain.tsv"), dictionary},
         0,
         path("plain.tsv") + ": read as UTF-8 text\n" + path("plain.tsv") +
             ": fields split by tabs\n2 verbs added to " + dictionary +
             ", which now holds 6 verbs\n"},
        {{"import", "--quiet", path("bad.tsv"), dictionary},
         1,
         path("bad.tsv") + ":1: 3 fields, expected 4 split by tabs: base form, Czech form, past "
                           "simple, past participle\n"},
        {{"export", "-v", dictionary}, 0, "6 verbs written to standard output\n"},
        {{"check", "-v", dictionary}, 0, dictionary + ": 6 verbs, nothing to report\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool(c.args);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
    }
}

// The word lists of tests/tool/files, each as a teacher's program writes it, imported over a
// dictionary of one verb: what is said, and the dictionary's bytes after, as the program itself
// writes the same verbs, or unchanged.
TEST_F(MorvexDictTest, TheFilesTeachersHaveAreReadOrRefusedWithWhatToDo) {
    // Most of the files hold these three verbs in one form or another, so one expected list covers
    // many ways of writing it.
    const Verbs three = {{"go", "jít", "went", "gone"},
                         {"become", "stát se", "became", "become"},
                         {"say", "říct", "said", "said"}};
    // The added verb tells the two Czech encodings apart: "š" is the byte 0x9A in Windows-1250 and
    // 0xB9 in ISO-8859-2. A file read in the wrong one would put another character into the
    // dictionary and fail the comparison.
    Verbs with_sew = three;
    with_sew.push_back({"sew", "šít", "sewed", "sewn"});
    Verbs with_shoot = three;
    with_shoot.push_back({"shoot", "střílet", "shot", "shot"});
    // An absent list of verbs means that the import is refused and the dictionary stays as it was.
    // An empty list is something else: the import succeeds and leaves a dictionary without
    // entries, as with empty.tsv and "--allow-empty".
    const struct {
        const char* file;
        std::vector<std::string> options;
        int status;
        std::string err; // {F} stands for the word list, {D} for the dictionary
        std::optional<Verbs> verbs;
    } cases[] = {
        {"quoted_fields.tsv", {}, 0, "3 verbs written to {D}\n", three},
        {"column_names.tsv",
         {},
         0,
         "{F}:1: the first row names the columns, and is no verb: skipped\n"
         "3 verbs written to {D}\n",
         three},
        {"anki_notes.txt",
         {},
         0,
         "{F}: fields read as HTML\n"
         "{F}:3: column 1 holds the flashcard program's own data, not a form: it is left out\n"
         "{F}:6:18: Czech form \"stát se\": U+00A0 NO-BREAK SPACE taken as a plain blank\n"
         "{F}:7:31: Czech form: the media reference \"[sound:say.mp3]\" left out, as it is no "
         "text\n"
         "3 verbs written to {D}\n",
         three},
        {"anki_alternatives.txt",
         {},
         1,
         "{F}: fields read as HTML\n"
         "{F}:4:11: past simple \"was<br>were\" holds two forms on lines of their own, split by "
         "<br>: the drill takes one form as the answer, so keep one\n",
         std::nullopt},
        {"no_break_space.tsv",
         {},
         0,
         "{F}:2:12: Czech form \"stát se\": U+00A0 NO-BREAK SPACE taken as a plain blank\n"
         "3 verbs written to {D}\n",
         three},
        {"no_break_space_end.tsv",
         {},
         1,
         "{F}:1:12: past simple \"went\u00A0\" ends with U+00A0 NO-BREAK SPACE, which looks like "
         "a blank but is not the blank a learner types: remove it\n",
         std::nullopt},
        {"empty.tsv",
         {},
         1,
         "morvex-dict: {F} holds no verbs, and importing it would empty {D}, which holds 1 "
         "verb: nothing is written; give --allow-empty to empty it\n",
         std::nullopt},
        {"empty.tsv", {"--allow-empty"}, 0, "0 verbs written to {D}\n", Verbs{}},
        {"excel_czech.csv",
         {},
         0,
         "{F}: read as Windows-1250 text\n"
         "{F}: fields split by semicolons\n"
         "{F}:1: the first row names the columns, and is no verb: skipped\n"
         "4 verbs written to {D}\n",
         with_shoot},
        {"windows_1250.tsv",
         {},
         0,
         "{F}: read as Windows-1250 text\n4 verbs written to {D}\n",
         with_sew},
        {"iso_8859_2.tsv",
         {},
         0,
         "{F}: read as ISO-8859-2 text\n4 verbs written to {D}\n",
         with_sew},
        {"excel_unicode.txt", {}, 0, "{F}: read as UTF-16LE text\n3 verbs written to {D}\n", three},
        {"utf16_without_bom.txt",
         {},
         1,
         "{F}: the file looks like UTF-16 text without a byte order mark: name its encoding "
         "with --encoding utf-16le or --encoding utf-16be\n",
         std::nullopt},
        {"utf16_without_bom.txt",
         {"--encoding", "utf-16le"},
         0,
         "{F}: read as UTF-16LE text\n2 verbs written to {D}\n",
         Verbs{three[0], three[2]}},
        {"trailing_tab.tsv", {}, 0, "3 verbs written to {D}\n", three},
        {"classic_mac.tsv", {}, 0, "3 verbs written to {D}\n", three},
        {"mixed_encodings.tsv",
         {},
         1,
         "{F}:3:5: the byte 0xF8 is not UTF-8, though the file holds UTF-8 letters elsewhere: "
         "save the whole file as UTF-8 text\n",
         std::nullopt},
        {"english_first.csv",
         {},
         0,
         "{F}: fields split by commas\n"
         "{F}:1: the first row names the columns, and is no verb: skipped\n"
         "{F}:1: the columns are taken in the order their names give: base form, Czech form, "
         "past simple and past participle from columns 1, 4, 2, 3\n"
         "3 verbs written to {D}\n",
         three},
    };
    const std::string dictionary = path("verbs.slv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        reset_run();
        program_creates(dictionary, MORE_VERBS);
        // Of the two verbs written, the first record is kept, so the dictionary holds one verb.
        // The refusal for empty.tsv depends on it with its "holds 1 verb". It is set up again for
        // each case, as an earlier one may have replaced it.
        const std::string before = read_bytes(dictionary).substr(0, ENTRY_SIZE);
        write_bytes(dictionary, before);
        const std::string file = std::string(TEACHER_FILES) + "/" + c.file;
        std::vector<std::string> args{"import"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {file, dictionary});
        const ToolRun run = run_tool(args);
        std::string err = c.err;
        // Puts the real paths into the expected message, wherever and however often a place is
        // named. Each search starts from the beginning of the text, so a path must not contain
        // "{F}" or "{D}" itself, or the loop would not end. The 3 is the length of either mark.
        for (const auto& [place, value] : {std::pair{"{F}", file}, std::pair{"{D}", dictionary}})
            for (std::size_t at; (at = err.find(place)) != std::string::npos;)
                err.replace(at, 3, value);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, err);
        // After a refusal the old record must still be there byte for byte, and there are no
        // expected verbs to write.
        if (!c.verbs) {
            EXPECT_EQ(read_bytes(dictionary), before);
            continue;
        }
        // The state is reset a second time because the program has already written a dictionary in
        // this round, and the expected file has to come from a fresh start.
        reset_run();
        program_creates(path("program.slv"), *c.verbs);
        EXPECT_EQ(read_bytes(dictionary), read_bytes(path("program.slv")));
    }
}

// Under a Czech locale every message is Czech, the counts in the forms Czech gives them.
TEST_F(MorvexDictTest, TheMessagesAreCzechUnderACzechLocale) {
    const std::vector<std::string> czech = czech_messages();
    // Without a usable locale the tool would answer in English and every comparison below would
    // fail, so the test is skipped.
    if (czech.empty()) GTEST_SKIP() << "no C.UTF-8 locale to point LANGUAGE from";
    write_bytes(path("one.tsv"), "go\tjít\twent\tgone\n");
    write_bytes(path("two.tsv"), tsv_of(FIRST_VERBS));
    // One, two and five verbs call for three different Czech endings: "1 sloveso zapsáno", "2
    // slovesa zapsána" and "5 sloves zapsáno". The base forms v0 to v4 differ, so that check later
    // finds no repeats.
    std::string five;
    for (int k = 0; k < 5; ++k) five += "v" + std::to_string(k) + "\ta\tb\tc\n";
    write_bytes(path("five.tsv"), five);
    write_bytes(path("text.slv"), five);
    const std::string end = TEACHER_FILES "/no_break_space_end.tsv";
    // The order matters here too. The import of five verbs comes last of the three, and the
    // refused import after it leaves them in place, so check counts 5. The statuses are the same
    // as in English; only the words change.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"convert"},
         2,
         "morvex-dict: neznámý příkaz „convert“\nNápovědu vypíše „morvex-dict --help“.\n"},
        {{"import", path("one.tsv"), path("a")}, 0, "1 sloveso zapsáno do " + path("a.slv") + "\n"},
        {{"import", path("two.tsv"), path("a")}, 0, "2 slovesa zapsána do " + path("a.slv") + "\n"},
        {{"import", path("five.tsv"), path("a")}, 0, "5 sloves zapsáno do " + path("a.slv") + "\n"},
        {{"import", end, path("a")},
         1,
         end + ":1:12: minulý čas „went\u00A0“ končí znakem U+00A0 NO-BREAK SPACE, který "
               "vypadá jako mezera, ale není to mezera, kterou žák napíše: odstraňte ho\n"},
        {{"check", path("text")},
         1,
         "morvex-dict: " + path("text.slv") +
             " je textový soubor, ne slovník: slovník z něj udělá morvex-dict import " +
             path("text.slv") + " NÁZEV\n"},
        {{"check", path("a")}, 0, path("a.slv") + ": 5 sloves, bez nálezů\n"},
        {{"import", "https://morvex.test/#slovnik=a&v1=AAAAAAAA", path("a")},
         1,
         "morvex-dict: odkaz je poškozený nebo useknutý: požádejte o něj znovu, celý\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool(c.args, czech);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
    }
    // In the usage the placeholders FILE and DICT are translated, while the command "export" and
    // the option "-o" stay as they must be typed.
    const ToolRun help = run_tool({"--help"}, czech);
    EXPECT_TRUE(help.out.starts_with("použití: morvex-dict export [-o SOUBOR] SLOVNÍK\n"))
        << help.out;
}

} // namespace
} // namespace morvex::testing
