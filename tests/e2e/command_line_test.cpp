// The options a command-line program answers: --help and --version on standard output with
// status 0, before any terminal is looked at; every other argument ignored.
#include "morvex_fixture.hpp"
#include "piped_run.hpp"

namespace morvex::e2e {
namespace {

enum class Answer { help, version, start };

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Without a terminal a start is refused at once, which tells it from an option's answer.
TEST(CommandLineTest, TheFirstOfHelpAndVersionIsAnsweredAndEveryOtherArgumentIgnored) {
    const struct {
        std::vector<std::string> arguments;
        Answer answer;
    } cases[] = {
        {{"--help"}, Answer::help},
        {{"--version"}, Answer::version},
        {{"lesson", "--help"}, Answer::help},
        {{"--version", "--help"}, Answer::version},
        {{"--help", "--version"}, Answer::help},
        {{"--", "--help"}, Answer::start},
        {{"-h"}, Answer::start},
        {{"--HELP"}, Answer::start},
        {{"--help=all"}, Answer::start},
        {{"-v", "TuLo"}, Answer::start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        Launch launch;
        launch.command.insert(launch.command.end(), c.arguments.begin(), c.arguments.end());
        const PipedRun run = run_without_terminal(launch);
        switch (c.answer) {
        case Answer::help:
            EXPECT_EQ(run.status, ExitStatus::code(0));
            EXPECT_EQ(first_line(run.standard_output), "Usage: morvex [--help | --version]");
            EXPECT_NE(run.standard_output.find("  --version  show the version and exit\n"),
                      std::string::npos)
                << run.standard_output;
            EXPECT_EQ(run.standard_error, "");
            break;
        case Answer::version:
            EXPECT_EQ(run.status, ExitStatus::code(0));
            EXPECT_EQ(run.standard_output, "morvex 2.0\n"
                                           "Copyright (C) 2026 The morvex developers.\n"
                                           "MIT licence: free to use, change and pass on, with "
                                           "no warranty.\n");
            EXPECT_EQ(run.standard_error, "");
            break;
        case Answer::start:
            EXPECT_EQ(run.status, ExitStatus::code(1));
            EXPECT_EQ(run.standard_output, "");
            EXPECT_EQ(run.standard_error, "morvex: needs a terminal: standard input and output "
                                          "must both be a terminal\n");
            break;
        }
    }
}

// Standard output may be a closed pipe or a full disk; the answer is then a failure, and says so.
TEST(CommandLineTest, AnAnswerThatCannotBeWrittenEndsWithStatus1AndItsReason) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const PipedRun run = run_without_terminal(Launch{
            {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/full", MORVEX_BINARY, option}, {}, {}});
        EXPECT_EQ(run.status, ExitStatus::code(1));
        EXPECT_EQ(run.standard_error, "morvex: No space left on device\n");
    }
}

TEST(CommandLineTest, OnATerminalOtherArgumentsStartTheMenuAsWithoutThem) {
    PtySession session(Launch{{MORVEX_BINARY, "TuLo", "-x", "--", "--help"}, {}, {}});
    ASSERT_TRUE(session.wait_for(menu_shown()));
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
}

} // namespace
} // namespace morvex::e2e
