// morvex installed under a prefix of the test's own, as cmake --install lays it out: its Czech
// messages and manual pages under a Czech locale, and Enter alone drilling the learner's copy of
// the installed starter; and the build tree's program, which has no starter beside it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/utf8.hpp"
#include "dictionary/file/verb_entry.hpp"
#include "drill_session.hpp"
#include "piped_run.hpp"
#include "support/dictionary_entries.hpp"

namespace morvex::e2e {
namespace {

namespace fs = std::filesystem;

// Read once for the whole program, so the parsed entries and the byte comparisons in the tests all
// rest on the same contents.
const std::string STARTER = testing::file_bytes(STARTER_DICTIONARY);

// The starter's entries as UTF-8 forms.
std::vector<Forms> starter_entries() {
    // Cuts the file into records of ENTRY_SIZE bytes and decodes each form, because the screen
    // text it is compared with is UTF-8 while the file holds CP852.
    std::vector<Forms> entries;
    // The bound admits whole records only: in a file of two records and 5 bytes, at takes 0 and
    // ENTRY_SIZE, and the last 5 bytes are left out. An empty file gives no entries.
    for (std::size_t at = 0; at + ENTRY_SIZE <= STARTER.size(); at += ENTRY_SIZE) {
        VerbEntry entry;
        std::copy_n(STARTER.begin() + static_cast<std::ptrdiff_t>(at), ENTRY_SIZE,
                    entry.bytes.begin());
        Forms forms;
        // Each form is stored at its form_index, not in order of arrival; the drill test relies on
        // index 0 being the base form.
        for (VerbForm form : VERB_FORMS) forms[form_index(form)] = cp852_to_utf8(entry.field(form));
        entries.push_back(forms);
    }
    return entries;
}

class InstalledProgramTest : public ::testing::Test {
  protected:
    // Runs before each test of this fixture, so each one has an installation of its own under its
    // scratch directory. A failed assertion here keeps the test body from running.
    void SetUp() override {
        const PipedRun installed = run_without_terminal(Launch{
            {MORVEX_CMAKE, "--install", MORVEX_BUILD_TREE, "--prefix", prefix().string()}, {}, {}});
        ASSERT_EQ(installed.status, ExitStatus::code(0))
            << installed.standard_output << installed.standard_error;
    }

    fs::path prefix() const { return scratch_.path() / "usr"; }
    std::string program() const { return (prefix() / "bin/morvex").string(); }

    // cs_CZ.UTF-8 compiled for this test alone, so that the machine need not have it generated.
    std::vector<std::string> czech_locale() {
        const fs::path locales = scratch_.path() / "locales";
        // The LC_CTYPE file stands for the finished locale, so a second call within one test would
        // reuse it.
        if (!fs::exists(locales / "cs_CZ.UTF-8/LC_CTYPE")) {
            fs::create_directories(locales);
            const PipedRun made =
                run_without_terminal(Launch{{"/usr/bin/localedef", "-i", "cs_CZ", "-f", "UTF-8",
                                             (locales / "cs_CZ.UTF-8").string()},
                                            {},
                                            {}});
            // Success is judged by the file, not by the exit status, since localedef can exit with
            // 1 for mere warnings. It is an EXPECT because ASSERT cannot be used in a function
            // that returns a value.
            EXPECT_TRUE(fs::exists(locales / "cs_CZ.UTF-8/LC_CTYPE"))
                << "localedef (Debian's package locales) made no cs_CZ.UTF-8: "
                << made.standard_error;
        }
        // LOCPATH sends the C library to the compiled locale, and LC_ALL outranks LANG and the
        // single LC_ variables.
        return {"LOCPATH=" + locales.string(), "LANG=cs_CZ.UTF-8", "LC_ALL=cs_CZ.UTF-8"};
    }

    ScratchDirectory scratch_;
};

TEST_F(InstalledProgramTest, OptionsAndRefusedStartsSpeakCzechUnderACzechLocale) {
    const std::vector<std::string> czech = czech_locale();
    const std::vector<std::string> english = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    // The rows hold references to the two locale vectors, which must therefore outlive the table.
    const struct {
        const char* argument; // nullptr: none
        const std::vector<std::string>& locale;
        int status;
        const char* output_begins;
        const char* error;
    } cases[] = {
        {"--help", czech, 0, "Použití: morvex [--help | --version]\n\nCeloobrazovkové", ""},
        {"--version", czech, 0,
         "morvex 2.0\nCopyright (C) 2026 The morvex developers.\nLicence MIT: smíte", ""},
        {nullptr, czech, 1, "",
         "morvex: potřebuje terminál: standardní vstup i výstup musí být terminál\n"},
        {"--help", english, 0, "Usage: morvex [--help | --version]\n\nA full-screen", ""},
        {nullptr, english, 1, "",
         "morvex: needs a terminal: standard input and output must both be a terminal\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.argument ? c.argument : "no argument") << ", " << c.locale.back());
        Launch launch{{program()}, {}, c.locale};
        // The null pointer only marks a start without arguments and must not be turned into a
        // string.
        if (c.argument != nullptr) launch.command.push_back(c.argument);
        const PipedRun run = run_without_terminal(launch);
        EXPECT_EQ(run.status, ExitStatus::code(c.status));
        // Searching backwards from position 0 can match only at the very start, so this compares
        // the beginning of the output, while the error text below must match whole.
        EXPECT_EQ(run.standard_output.rfind(c.output_begins, 0), 0u) << run.standard_output;
        EXPECT_EQ(run.standard_error, c.error);
    }

    // A terminal type the machine does not know, on a terminal: the whole reason in Czech.
    Launch on_terminal{{"/bin/sh", "-c", "exec \"$0\" 2>stderr", program()}, {}, czech};
    on_terminal.environment.push_back("TERM=no-such-terminal");
    // Only standard error goes to a file, so input and output stay on the terminal and the start
    // gets as far as the terminal type. With exec the program takes the shell's place, and the
    // status awaited is its own.
    PtySession session(on_terminal);
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(1));
    // Read after the exit, when the message has been written in full.
    EXPECT_EQ(testing::file_bytes(session.working_directory() / "stderr"),
              "morvex: typ terminálu „no-such-terminal“ zde není znám; je-li podobný xtermu, "
              "s TERM=xterm-256color morvex poběží\n");
}

// The catalogue is found from the program's file as the kernel names it: not from a link it was
// started through, in a folder with no installation beside it, and not cut short when the
// installation lies deeper than a short name's buffer.
TEST_F(InstalledProgramTest, ItFindsItsCatalogueThroughALinkAndUnderADeepPrefix) {
    const std::vector<std::string> czech = czech_locale();
    const fs::path deep = scratch_.path() / std::string(200, 'd') / std::string(200, 'e') / "usr";
    fs::create_directories(deep.parent_path());
    fs::rename(prefix(), deep);
    const fs::path link = scratch_.path() / "bin/morvex";
    fs::create_directories(link.parent_path());
    fs::create_symlink(deep / "bin/morvex", link);
    for (const fs::path& started : {deep / "bin/morvex", link}) {
        SCOPED_TRACE(started.string());
        const PipedRun run =
            run_without_terminal(Launch{{started.string(), "--version"}, {}, czech});
        EXPECT_EQ(run.status, ExitStatus::code(0));
        EXPECT_EQ(run.standard_output,
                  "morvex 2.0\nCopyright (C) 2026 The morvex developers.\nLicence MIT: smíte jej "
                  "volně používat, měnit a šířit, bez jakékoli záruky.\n");
    }
}

TEST_F(InstalledProgramTest, ManFindsTheCzechPagesUnderACzechLocaleAndTheEnglishOnesElse) {
    const std::vector<std::string> czech = czech_locale();
    const fs::path manuals = prefix() / "share/man";
    for (const char* page : {"morvex", "morvex-dict"}) {
        // With -w man prints the path of the page it would show, so no pager is involved.
        for (const bool in_czech : {true, false}) {
            SCOPED_TRACE(::testing::Message() << page << (in_czech ? " in Czech" : " in C"));
            // man looks in the language's folders of MANPATH, not of -M's.
            Launch launch{{"/usr/bin/man", "-w", page},
                          {},
                          in_czech ? czech : std::vector<std::string>{"LANG=C", "LC_ALL=C"}};
            launch.environment.push_back("MANPATH=" + manuals.string());
            const PipedRun found = run_without_terminal(launch);
            EXPECT_EQ(found.status, ExitStatus::code(0)) << found.standard_error;
            // The whole output is compared, so one path is expected: for morvex in Czech,
            // share/man/cs/man1/morvex.1.gz under the prefix.
            EXPECT_EQ(found.standard_output,
                      (manuals / (in_czech ? "cs/man1" : "man1") / page).string() + ".1.gz\n");
        }
    }
}

TEST_F(InstalledProgramTest, EnterAloneDrillsAFreshCopyOfTheInstalledStarter) {
    const fs::path home = scratch_.path() / "home";
    fs::create_directories(home);
    // HOME points into the scratch directory, which keeps the run away from the real user's
    // dictionaries.
    PtySession session(Launch{{program()}, home, {"HOME=" + home.string()}});
    ASSERT_TRUE(session.wait_for(menu_shown()));
    ASSERT_TRUE(start_drill(session, "b", ""));

    const fs::path copy = home / ".local/share/morvex/TuLo.slv";
    EXPECT_EQ(testing::file_bytes(copy), STARTER);
    EXPECT_FALSE(fs::exists(home / "TuLo.slv"));
    // The test can't know beforehand which entry is asked, so it reads the base form from its cell
    // of 12 columns and cuts it at the first blank: "go" and ten blanks give "go". A form that
    // fills the cell has no blank and is kept whole.
    const std::string shown = session.text(GRID_COLUMNS[0], 15, 12);
    const std::string base = shown.substr(0, shown.find(' '));
    const std::vector<Forms> entries = starter_entries();
    const auto drawn = std::find_if(entries.begin(), entries.end(),
                                    [&](const Forms& forms) { return forms[0] == base; });
    // This must stop the test, because the iterator is dereferenced below.
    ASSERT_NE(drawn, entries.end()) << "\"" << base << "\" is no base form of the starter";

    session.send(answers_for(*drawn, 0));
    ASSERT_TRUE(session.wait_for(text_at(1, 17, RIGHT_VERDICT_ROW)));
    session.send("m");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    // The drill worked on the copy, and the installed starter still has its original bytes.
    EXPECT_EQ(testing::file_bytes(prefix() / "share/morvex/TuLo.slv"), STARTER);
}

// From the build tree no starter stands beside the program, so a copy left by an installed
// morvex is not taken either.
TEST(BuildTreeProgramTest, EnterAloneWithoutTuLoInTheWorkingDirectoryStopsWithError2) {
    ScratchDirectory scratch;
    const fs::path home = scratch.path() / "home";
    const fs::path copy = home / ".local/share/morvex/TuLo.slv";
    // Creates home along the way, which the launch below needs as well.
    fs::create_directories(copy.parent_path());
    // The copy is planted where an installed program would have put it, so the error below shows
    // that it was passed over, not that it was absent.
    testing::write_file(copy, STARTER);
    PtySession session(Launch{{MORVEX_BINARY}, home, {"HOME=" + home.string()}});
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("s");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
    session.send("\r");
    EXPECT_TRUE(session.wait_for(runtime_error_shown(2)));
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(2));
    // The planted copy is not rewritten by the failed run either.
    EXPECT_EQ(testing::file_bytes(copy), STARTER);
}

} // namespace
} // namespace morvex::e2e
