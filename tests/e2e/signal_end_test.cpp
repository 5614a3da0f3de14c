// Signals at every kind of prompt: termination and interruption end the run with 128 plus the
// signal, crash signals with the signal itself; either way the terminal gets its modes back, the
// last frame stays on it with the cursor below, and the records written before stay in the file.
#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

using morvex::testing::numbered_entries;
using morvex::testing::record_bytes;

struct Prompt {
    const char* name;
    // Brings a fresh run at its menu to the prompt.
    std::function<::testing::AssertionResult(PtySession&)> reach;
    // The records the dictionary "verbs" holds by then.
    int records_written;
};

::testing::AssertionResult at_the_menu(PtySession&) {
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult in_a_typed_line(PtySession& session) {
    session.send("v");
    if (auto shown = session.wait_for(text_at(1, 4, "Zadej název slovníku")); !shown) return shown;
    session.send("verbs\r3\rb1\rc1\rp1\rq1\rb2\rc");
    return session.wait_for(text_at(1, 14, "    Zadej český tvar : c "));
}

::testing::AssertionResult at_a_listing_pause(PtySession& session) {
    session.send("s");
    if (auto shown = session.wait_for(text_at(1, 4, "Zadej název slovníku")); !shown) return shown;
    session.send("verbs\r");
    return session.wait_for(text_at(1, 24, morvex::testing::PAUSE_ROW));
}

::testing::AssertionResult in_a_drill_answer(PtySession& session) {
    session.send("b");
    if (auto shown = session.wait_for(text_at(1, 25, "Zadej název slovníku")); !shown) return shown;
    session.send("verbs\rc");
    return session.wait_for(text_at(24, 15, "c "));
}

::testing::AssertionResult at_the_score_line(PtySession& session) {
    session.send("hxy");
    return session.wait_for(text_at(57, 22, "xy"));
}

const Prompt PROMPTS[] = {{"the menu key", at_the_menu, 25},
                          {"a typed line", in_a_typed_line, 1},
                          {"a listing pause", at_a_listing_pause, 25},
                          {"a drill answer", in_a_drill_answer, 25},
                          {"the score line", at_the_score_line, 25}};

// The cursor stands at column 1 below the last row the frame uses.
::testing::AssertionResult cursor_below_the_frame(const Screen& screen) {
    int last_used = 0;
    for (int row = 1; row <= screen.rows(); ++row)
        if (screen.row_text(row) != padded("")) last_used = row;
    if (screen.cursor() == CursorView{1, last_used + 1, true}) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the frame ends on row " << last_used << screen.dump();
}

void expect_signal_ends_run(int signal_number, const ExitStatus& expected) {
    for (const Prompt& prompt : PROMPTS) {
        SCOPED_TRACE(std::string("at ") + prompt.name);
        // No core file: the run's directory is all the test keeps.
        Launch launch;
        launch.limits = {{RLIMIT_CORE, 0}};
        PtySession session(launch);
        ASSERT_TRUE(session.wait_for(menu_shown()));
        const std::filesystem::path verbs = session.working_directory() / "verbs.slv";
        write_file(verbs, record_bytes(numbered_entries(25)));
        ASSERT_TRUE(prompt.reach(session));
        const std::vector<std::string> frame = frame_of(session.screen());

        ASSERT_EQ(::kill(session.pid(), signal_number), 0);
        EXPECT_EQ(session.wait_exit(), expected);
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
        EXPECT_EQ(frame_of(session.screen()), frame);
        EXPECT_TRUE(cursor_below_the_frame(session.screen()));
        EXPECT_EQ(file_bytes(verbs), record_bytes(numbered_entries(prompt.records_written)));
    }
}

TEST(SignalEndTest, SigtermAtEveryPromptEndsWith143) {
    expect_signal_ends_run(SIGTERM, ExitStatus::code(128 + SIGTERM));
}

TEST(SignalEndTest, SigintAtEveryPromptEndsWith130) {
    expect_signal_ends_run(SIGINT, ExitStatus::code(128 + SIGINT));
}

TEST(SignalEndTest, SighupAtEveryPromptEndsWith129) {
    expect_signal_ends_run(SIGHUP, ExitStatus::code(128 + SIGHUP));
}

// The terminal is put back before the signal's own action ends the process.
TEST(CrashSignalTest, SegvAtEveryPromptRestoresTheTerminalAndDiesOfTheSignal) {
    expect_signal_ends_run(SIGSEGV, ExitStatus::signal(SIGSEGV));
}

TEST(CrashSignalTest, AbrtAtEveryPromptRestoresTheTerminalAndDiesOfTheSignal) {
    expect_signal_ends_run(SIGABRT, ExitStatus::signal(SIGABRT));
}

} // namespace
} // namespace morvex::e2e
