// The Debian package as a new machine takes it: lintian's verdict, what it holds and depends on,
// apt installing it into a clean Debian 12 root, and a learner there running the installed
// morvex in their home directory on a terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "clean_root.hpp"
#include "console/utf8.hpp"
#include "dictionary/file/verb_entry.hpp"
#include "dictionary_screens.hpp"
#include "drill_session.hpp"
#include "support/dictionary_entries.hpp"

namespace morvex::packaging {
namespace {

namespace fs = std::filesystem;
using e2e::ExitStatus;
using e2e::Launch;
using e2e::PipedRun;

// Checks a built Debian package in two ways: from outside, with lintian and dpkg-deb on the host,
// and from inside, by installing it with apt into a fresh CleanRoot. CleanRootTest does the
// installing and adds a user before each of its tests, so no test sees another's changes. The
// interactive test drives the program on a pseudo-terminal by waiting for a screen before it sends
// keys, then compares the dictionary files byte by byte through the host's view of the root.
const fs::path PACKAGE = MORVEX_PACKAGE_FILE;
// This path and the next are as seen inside the root; from the host they are reached as *root /
// path, while commands run in the root take them as they stand.
const std::string INSTALLED_STARTER = "/usr/share/morvex/TuLo.slv";
const std::string LEARNERS_COPY = "/home/learner/.local/share/morvex/TuLo.slv";

PipedRun run_on_host(const std::vector<std::string>& command) {
    return e2e::run_without_terminal(Launch{command, {}, {}});
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// At most the last 3000 bytes, with standard error placed after standard output, so that it is the
// part that survives the cut.
std::string tail_of(const PipedRun& run) {
    const std::string all = run.standard_output + run.standard_error;
    return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
}

TEST(DebianPackageTest, LintianReportsNoErrorAndNoWarning) {
    const PipedRun lint =
        run_on_host({"/usr/bin/lintian", "-E", "-I", "--pedantic", PACKAGE.string()});
    // The report goes into the test's log as it is.
    std::cout << "lintian -E -I --pedantic " << PACKAGE.filename().string() << ":\n"
              << (lint.standard_output.empty() ? "(no tags)\n" : lint.standard_output);
    EXPECT_EQ(lint.status, ExitStatus::code(0)) << lint.standard_error;
    // The options above also bring out informational, pedantic and experimental tags; those are
    // printed but do not fail the test. Only a line that begins with "E: " or "W: " does.
    for (const std::string& line : lines_of(lint.standard_output)) {
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
        EXPECT_NE(line.rfind("W: ", 0), 0u) << line;
    }
}

TEST(DebianPackageTest, ItDependsOnTheLibrariesOfItsBinariesAndCarriesTheLicence) {
    // The text up to ">= " asks for a versioned dependency and leaves the version itself open.
    const PipedRun depends = run_on_host({"/usr/bin/dpkg-deb", "-f", PACKAGE.string(), "Depends"});
    for (const char* library :
         {"libasound2 (>= ", "libc6 (>= ", "libgcc-s1 (>= ", "libstdc++6 (>= ", "libtinfo6 (>= "})
        EXPECT_NE(depends.standard_output.find(library), std::string::npos)
            << depends.standard_output;

    // Each listed line ends with the file's name, so the newline in the search makes
    // "./usr/bin/morvex" fail to match "./usr/bin/morvex-dict".
    const PipedRun listed = run_on_host({"/usr/bin/dpkg-deb", "-c", PACKAGE.string()});
    for (const char* file :
         {"./usr/bin/morvex", "./usr/bin/morvex-dict", "./usr/share/morvex/TuLo.slv",
          "./usr/share/doc/morvex/copyright", "./usr/share/doc/morvex/changelog.Debian.gz",
          "./usr/share/man/man1/morvex.1.gz", "./usr/share/man/cs/man1/morvex.1.gz",
          "./usr/share/man/cs/man1/morvex-dict.1.gz", "./usr/share/locale/cs/LC_MESSAGES/morvex.mo",
          "./usr/share/applications/morvex.desktop"})
        EXPECT_NE(listed.standard_output.find(std::string(file) + "\n"), std::string::npos) << file;

    e2e::ScratchDirectory unpacked;
    ASSERT_EQ(
        run_on_host({"/usr/bin/dpkg-deb", "-x", PACKAGE.string(), unpacked.path().string()}).status,
        ExitStatus::code(0));
    const std::string copyright =
        testing::file_bytes(unpacked.path() / "usr/share/doc/morvex/copyright");
    EXPECT_NE(copyright.find("Copyright: 2026 The morvex developers\nLicense: MIT\n"),
              std::string::npos)
        << copyright;
    for (const std::string& line : lines_of(testing::file_bytes(MORVEX_LICENSE_FILE)))
        EXPECT_NE(copyright.find("\n " + (line.empty() ? std::string(".") : line) + "\n"),
                  std::string::npos)
            << "the licence's line \"" << line << "\"";
}

// morvex carries the C++ runtime the compiler links in, so the package names that runtime's
// Debian source: a fix to it needs this package built again.
TEST(DebianPackageTest, ItNamesTheSourceOfTheRuntimeLinkedIntoMorvex) {
    const PipedRun archive = run_on_host({MORVEX_CXX_COMPILER, "-print-file-name=libstdc++.a"});
    const std::string archive_path = lines_of(archive.standard_output).at(0);
    const PipedRun owner =
        run_on_host({"/usr/bin/dpkg-query", "-S", fs::canonical(archive_path).string()});
    ASSERT_EQ(owner.status, ExitStatus::code(0)) << owner.standard_error;
    const std::string package = owner.standard_output.substr(0, owner.standard_output.find(':'));
    const PipedRun source = run_on_host(
        {"/usr/bin/dpkg-query", "-W", "-f=${source:Package} (= ${source:Version})", package});

    const PipedRun field =
        run_on_host({"/usr/bin/dpkg-deb", "-f", PACKAGE.string(), "Static-Built-Using"});
    EXPECT_EQ(field.standard_output, source.standard_output + "\n");
}

// A fresh overlay on the clean root with the package installed as the README says, by apt from
// the file, and a learner with a home directory.
class CleanRootTest : public ::testing::Test {
  protected:
    // A machine that cannot provide the root skips the test with the reason, while a failure after
    // that point fails it. Either way the test's body does not run, so the bodies can use `root`
    // without a check.
    void SetUp() override {
        std::string refusal;
        root = CleanRoot::make(refusal);
        if (!root) GTEST_SKIP() << refusal;
        // The leading slash also tells apt that the argument is a file and not the name of a
        // package.
        const std::string inside = "/tmp/" + PACKAGE.filename().string();
        fs::copy_file(PACKAGE, *root / inside);
        const std::vector<std::string> install = {"/usr/bin/apt-get", "install", "-y", "-q",
                                                  inside};
        PipedRun installed = root->run(install);
        // The base keeps the package lists of the day it was made; a mirror that has moved on
        // since is asked for its lists anew.
        if (installed.status != ExitStatus::code(0)) {
            // The outcome of the update is not looked at, because the second install shows whether
            // it helped.
            root->run({"/usr/bin/apt-get", "update", "-q"});
            installed = root->run(install);
        }
        ASSERT_EQ(installed.status, ExitStatus::code(0)) << tail_of(installed);
        const PipedRun added =
            root->run({"/usr/sbin/useradd", "--create-home", "--shell", "/bin/sh", "learner"});
        ASSERT_EQ(added.status, ExitStatus::code(0)) << tail_of(added);
    }

    // Destroyed with the fixture after each test, which unmounts the overlay and drops everything
    // the test wrote.
    std::unique_ptr<CleanRoot> root;
};

TEST_F(CleanRootTest, AptBringsTheLibrariesItNeedsAndTheProgramStartsWithThem) {
    // showauto names just the packages that came in as dependencies, one to a line, so a hit shows
    // that apt brought the library because of the package. The newline put before the output lets
    // the first line match too.
    const PipedRun automatic = root->run({"/usr/bin/apt-mark", "showauto"});
    for (const char* library : {"libasound2"})
        EXPECT_NE(("\n" + automatic.standard_output).find(std::string("\n") + library + "\n"),
                  std::string::npos)
            << library << " installed as a dependency:\n"
            << automatic.standard_output;
    const PipedRun version = root->run({"/usr/bin/morvex", "--version"});
    EXPECT_EQ(version.status, ExitStatus::code(0)) << version.standard_error;
    // The 11 characters include the newline, so a version such as 2.0.1 would not pass.
    EXPECT_EQ(version.standard_output.substr(0, 11), "morvex 2.0\n");
    const PipedRun tool = root->run({"/usr/bin/morvex-dict", "check", INSTALLED_STARTER});
    EXPECT_EQ(tool.status, ExitStatus::code(0)) << tool.standard_output << tool.standard_error;
}

// The forms of a record as UTF-8, by their lengths: the bytes behind a text are whatever the
// program's buffer held, as in every dictionary it writes.
e2e::Forms forms_of(const std::string& bytes, std::size_t at) {
    // Needs a whole record from `at` on. The callers make sure of it by first asserting that the
    // file's size is a full number of records.
    VerbEntry entry;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), ENTRY_SIZE, entry.bytes.begin());
    e2e::Forms forms;
    // The record holds its texts in CP852; they are converted so that they compare with the UTF-8
    // of the screen and of this source.
    for (VerbForm form : VERB_FORMS) forms[form_index(form)] = cp852_to_utf8(entry.field(form));
    return forms;
}

// Answers each listing's pauses and its closing Enter until `done` shows.
::testing::AssertionResult list_through(e2e::PtySession& session, const e2e::Condition& done) {
    // The pause row reads the same on every page, so the row above it tells a new pause from the
    // one already answered. Without it, one pause could be answered twice before the screen had
    // changed.
    std::string last_paused_row;
    // The bound makes a listing that never reaches `done` fail the test instead of running on.
    for (int step = 0; step < 40; ++step) {
        const ::testing::AssertionResult waited = session.wait_for([&](const e2e::Screen& screen) {
            return done(screen) ||
                   (screen.row_text(24) == e2e::PAUSE_ROW &&
                    screen.row_text(23) != last_paused_row) ||
                   screen.row_text(24) == e2e::ENTER_PROMPT_ROW;
        });
        if (!waited) return waited;
        // Tested before the prompts, so that no key is sent into the screen the caller is waiting
        // for.
        if (done(session.screen())) return ::testing::AssertionSuccess();
        if (session.row_text(24) == e2e::PAUSE_ROW) {
            last_paused_row = session.row_text(23);
            session.send(" ");
            continue;
        }
        session.send("\r");
        // Taken once: the next look waits until the Enter has moved the prompt up.
        const ::testing::AssertionResult moved = session.wait_for([&](const e2e::Screen& screen) {
            return done(screen) || screen.row_text(24) != e2e::ENTER_PROMPT_ROW;
        });
        if (!moved) return moved;
    }
    return ::testing::AssertionFailure() << "the listing did not end";
}

// The text is copied into the condition, which can therefore be used after the caller's string is
// gone.
e2e::Condition row_begins(int row, std::string text) {
    return
        [row, text](const e2e::Screen& screen) { return screen.row_text(row).rfind(text, 0) == 0; };
}

// Looks at the row the cursor is on, because the prompt follows the listing and has no fixed row.
e2e::Condition adding_prompt_shown() {
    return [](const e2e::Screen& screen) {
        const e2e::CursorView cursor = screen.cursor();
        return screen.row_text(cursor.row).rfind(e2e::ADDING_BASE_PROMPT, 0) == 0;
    };
}

TEST_F(CleanRootTest, ALearnerDrillsTheStarterAndAddsAVerbToTheirOwnCopy) {
    const std::string starter = testing::file_bytes(*root / INSTALLED_STARTER);
    // Fixes the count of records and also guards the loop below, where forms_of reads whole
    // records only.
    ASSERT_EQ(starter.size(), 182u * ENTRY_SIZE);
    e2e::PtySession session(Launch{root->as_user("learner", "morvex"), {}, {}});
    ASSERT_TRUE(session.wait_for(e2e::menu_shown()));

    // "b" and Enter: a question of the starter, answered by its forms and judged right.
    ASSERT_TRUE(e2e::start_drill(session, "b", ""));
    // The test does not know beforehand which verb is asked, so it reads the base form off the
    // screen and cuts it at the first blank.
    const std::string shown = session.text(e2e::GRID_COLUMNS[0], 15, 12);
    const std::string base = shown.substr(0, shown.find(' '));
    std::vector<e2e::Forms> entries;
    for (std::size_t at = 0; at < starter.size(); at += ENTRY_SIZE)
        entries.push_back(forms_of(starter, at));
    // The first record with that base form supplies the answers; the assertion below must come
    // before `drawn` is dereferenced.
    const auto drawn = std::find_if(entries.begin(), entries.end(),
                                    [&](const e2e::Forms& forms) { return forms[0] == base; });
    ASSERT_NE(drawn, entries.end()) << "\"" << base << "\" is no base form of the starter";
    session.send(e2e::answers_for(*drawn, 0));
    ASSERT_TRUE(session.wait_for(e2e::text_at(1, 17, e2e::RIGHT_VERDICT_ROW)));
    session.send("m");
    ASSERT_TRUE(session.wait_for(e2e::menu_shown()));

    // "P" and Enter: the listing of the copy, a verb typed below it, the listing again.
    const e2e::Forms verb = {"outdo", "předčit", "outdid", "outdone"};
    session.send("p");
    ASSERT_TRUE(session.wait_for(row_begins(4, "Zadej název slovníku")));
    // Enter alone leaves the dictionary's name as the program offers it; the files checked at the
    // end show that this was the learner's copy.
    session.send("\r");
    ASSERT_TRUE(list_through(session, adding_prompt_shown()));
    // The second form has accented letters, so it goes in as UTF-8 keys, is stored in CP852 and is
    // converted back by forms_of for the comparison below.
    session.send(verb[0] + "\r" + verb[1] + "\r" + verb[2] + "\r" + verb[3] + "\r");
    ASSERT_TRUE(list_through(session, e2e::menu_shown()));
    session.send("k");
    // The files are read only after the program has ended, so nothing is still being written.
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));

    const std::string copy = testing::file_bytes(*root / LEARNERS_COPY);
    // One record more than the starter's 182: the old ones must be unchanged at the front and the
    // new one must stand at the end.
    ASSERT_EQ(copy.size(), 183u * ENTRY_SIZE);
    EXPECT_EQ(copy.substr(0, starter.size()), starter);
    EXPECT_EQ(forms_of(copy, starter.size()), verb);
    EXPECT_EQ(testing::file_bytes(*root / INSTALLED_STARTER), starter)
        << "the installed starter is never written";
    // The login shell starts in the home directory, so this shows that no dictionary was left in
    // the working directory.
    EXPECT_FALSE(fs::exists(*root / "/home/learner/TuLo.slv"));
    // The copy has to belong to the learner, and others may read it but not write it.
    const PipedRun owner = root->run({"/usr/bin/stat", "-c", "%U %a", LEARNERS_COPY});
    EXPECT_EQ(owner.standard_output, "learner 644\n");
}

TEST_F(CleanRootTest, UnderACzechLocaleTheLearnerIsToldInCzech) {
    // cs_CZ.UTF-8 compiled by the host into the root, which has no locale sources of its own.
    const PipedRun made = run_on_host({"/usr/bin/localedef", "-i", "cs_CZ", "-f", "UTF-8",
                                       (*root / "/usr/lib/locale/cs_CZ.UTF-8").string()});
    // The result is checked instead of the exit status, because localedef can report warnings
    // through its status and still write the locale.
    ASSERT_TRUE(fs::exists(*root / "/usr/lib/locale/cs_CZ.UTF-8/LC_MESSAGES"))
        << made.standard_error;
    // Each command is started without a terminal: the first two are refused for that with status
    // 1, while --help needs none and answers on standard output. LANG is set within the command
    // because the login shell of su starts with an environment of its own.
    const struct {
        const char* command;
        int status;
        const char* output_begins;
        const char* error;
    } cases[] = {
        {"LANG=cs_CZ.UTF-8 morvex", 1, "",
         "morvex: potřebuje terminál: standardní vstup i výstup musí být terminál\n"},
        {"morvex", 1, "",
         "morvex: needs a terminal: standard input and output must both be a terminal\n"},
        {"LANG=cs_CZ.UTF-8 morvex --help", 0, "Použití: morvex [--help | --version]\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const PipedRun run =
            e2e::run_without_terminal(Launch{root->as_user("learner", c.command), {}, {}});
        EXPECT_EQ(run.status, ExitStatus::code(c.status));
        // The help is compared only by its beginning, the error message as a whole.
        EXPECT_EQ(run.standard_output.rfind(c.output_begins, 0), 0u) << run.standard_output;
        EXPECT_EQ(run.standard_error, c.error);
    }
}

} // namespace
} // namespace morvex::packaging
