// Each measurement starts the program afresh on its own pseudo-terminal and drives it with the
// keys a learner would type, timing screens the moment they are whole.
#include "pty_measurements.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "morvex_fixture.hpp"
#include "process_figures.hpp"
#include "pty_session.hpp"

namespace morvex::bench {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::Condition;
using e2e::PtySession;
using e2e::Screen;
using e2e::text_at;

// The limit for a single wait, not for a whole measurement. It is far above any of the bars, so
// running into it means the screen did not come rather than that it came late.
constexpr auto SCREEN_TIMEOUT = 20s;

std::vector<std::string> sound_environment(SoundConfig sound) {
    // An empty ALSA_CONFIG_PATH makes ALSA read its usual files, in place of the harness's
    // silent default.
    if (sound == SoundConfig::machine) return {"ALSA_CONFIG_PATH="};
    // The same variable is set in both cases, so the sound configuration does not depend on what
    // the benchmark's own environment holds.
    return {std::string("ALSA_CONFIG_PATH=") + e2e::SILENT_ALSA_CONFIG};
}

e2e::Launch morvex_launch(const Workbench& bench, SoundConfig sound,
                          const std::vector<std::string>& environment = {}) {
    e2e::Launch launch{{MORVEX_BINARY}, bench.directory, sound_environment(sound)};
    // The extra variables go behind the sound setting; only measure_encoding passes any, to choose
    // the terminal.
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    return launch;
}

// Never returns, so callers need no path after it. The screen's dump in the message shows what
// stood there in place of the expected one.
[[noreturn]] void fail(const std::string& what, const PtySession& session) {
    throw std::runtime_error(what + session.screen().dump());
}

// Used for the steps between measurements and for counting bytes. The timed stretches call
// wait_until themselves and read the clock before any settle.
void settle(PtySession& session, const Condition& condition, const std::string& what) {
    if (!session.wait_for(condition, SCREEN_TIMEOUT)) fail("not shown: " + what, session);
}

// The session has to be in the main menu, where "k" ends the program. Any exit status but 0 fails
// the measurement, so figures from a run that ended badly are not reported.
void end_from_menu(PtySession& session) {
    session.send("k");
    if (session.wait_exit() != e2e::ExitStatus::code(0)) fail("morvex did not end", session);
}

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Interpolated between the two values the fraction falls between, as the median of an even count
// is the mean of the middle two.
double quantile(std::vector<double> values, double fraction) {
    // The vector is taken by value, so sorting leaves the caller's series in the order it was
    // measured.
    std::sort(values.begin(), values.end());
    // There has to be at least one value, as size() - 1 would wrap around on an empty vector. For
    // 10, 20, 30, 40 and a fraction of 0.25 the position is 0.75, which gives 10 + 0.75 * 10 =
    // 17.5.
    const double at = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    // At a fraction of 1, or with a single value, no neighbour stands above, and reading one would
    // run past the end.
    if (below + 1 >= values.size()) return values[below];
    return values[below] + (at - static_cast<double>(below)) * (values[below + 1] - values[below]);
}

double median(std::vector<double> values) {
    return quantile(std::move(values), 0.5);
}

long idle_ticks(PtySession& session) {
    const long before = process_figures(session.pid()).cpu_ticks;
    // The condition never holds, so the wait lasts its full IDLE_SECONDS. The CPU ticks count from
    // the start of the process, hence the difference of two readings around it.
    session.wait_until([](const Screen&) { return false; }, std::chrono::seconds(IDLE_SECONDS));
    return process_figures(session.pid()).cpu_ticks - before;
}

struct FrameReached {
    double milliseconds;
    long peak_resident_kb;
    long private_dirty_kb;
};

// Launch to the frame, for the program and for the reference alike; the peak memory is read the
// moment the frame is whole, before a key could make either do more.
FrameReached start_to_frame(const e2e::Launch& launch, const std::vector<std::string>& frame,
                            const char* end_key) {
    // Both programs have to meet the same condition, the menu and every part of the captured
    // frame, or their times would not compare. The lambda holds the frame by reference and is used
    // only within this call.
    const Condition whole_frame = [&frame](const Screen& screen) {
        return e2e::menu_shown()(screen) && e2e::frame_of(screen) == frame;
    };
    // Taken before the session exists, so that creating the terminal and starting the process
    // count as part of the start.
    const Clock::time_point start = Clock::now();
    PtySession session(launch);
    if (!session.wait_until(whole_frame, SCREEN_TIMEOUT)) fail("the frame never showed", session);
    // The clock is read before /proc, so that reading the memory figures does not add to the time.
    const Clock::time_point shown = Clock::now();
    const ProcessFigures memory = process_figures(session.pid());
    // The program leaves its menu on "k"; the reference ends on whatever key comes. The wait
    // afterwards keeps this process from still running during the next timed start.
    session.send(end_key);
    session.wait_exit();
    return {milliseconds_between(start, shown), memory.peak_resident_kb, memory.private_dirty_kb};
}

e2e::Launch reference_launch(const Workbench& bench, const std::filesystem::path& frame_file,
                             SoundConfig sound) {
    return e2e::Launch{
        {NCURSES_REFERENCE_BINARY, frame_file.string()}, bench.directory, sound_environment(sound)};
}

// The menu's first frame as morvex draws it, written where the reference reads it.
std::vector<std::string> capture_menu_frame(const Workbench& bench, SoundConfig sound,
                                            const std::filesystem::path& frame_file) {
    PtySession session(morvex_launch(bench, sound));
    settle(session, e2e::menu_shown(), "the first menu");
    // The file and the returned frame are both taken from the screen while the menu stands, so
    // what the reference draws is what start_to_frame compares with.
    write_frame_file(session.screen(), frame_file);
    std::vector<std::string> frame = e2e::frame_of(session.screen());
    end_from_menu(session);
    return frame;
}

Condition pause_shown(int pause) {
    char number[8];
    // The number of the last entry before the pause, padded to three places: " 20." for the first
    // pause, "220." for the eleventh. It tells one pause from the next, as the message on row 24
    // is the same each time.
    std::snprintf(number, sizeof number, "%3d.", pause * 20);
    // The number is copied into the lambda as a string, because the condition outlives the local
    // buffer.
    return [number = std::string(number)](const Screen& screen) {
        return text_at(6, 23, number)(screen) && text_at(31, 24, "Výpis  pozastaven")(screen);
    };
}

// The footer stands on the two rows above the cursor, wherever the table ended.
Condition footer_shown() {
    return [](const Screen& screen) {
        // The rows are taken relative to the cursor, since a short listing ends higher up than a
        // long one. The check on row comes first, so no row above the screen's top is looked at.
        const int row = screen.cursor().row;
        return row > 3 && text_at(30, row - 1, "stiskni ENTER")(screen) &&
               text_at(3, row - 2, "╚")(screen);
    };
}

// The bytes sent to the terminal and the bytes read by the process cover the same stretch as the
// time, from the typed name to the footer.
struct OneListing {
    double milliseconds;
    std::size_t bytes;
    long bytes_read;
};

// From the menu to the listing's footer.
OneListing list_dictionary(PtySession& session, const std::string& name, std::size_t entries,
                           PauseKeys pause_keys) {
    session.send("s");
    settle(session, text_at(1, 4, "Zadej název slovníku"), "the listing's name prompt");
    // Both counters are read once the prompt stands still, so that drawing the prompt is not
    // charged to the listing.
    const std::size_t bytes_before = session.bytes_received();
    const long read_before = process_figures(session.pid()).bytes_read;
    const Clock::time_point start = Clock::now();
    // One pause per twenty entries, but no more than eleven: 10 entries give none, 65535 give 3276
    // and so 11. Waiting for a twelfth would run into the timeout.
    const int pauses = static_cast<int>(std::min<std::size_t>(entries / 20, 11));
    if (pause_keys == PauseKeys::typed_ahead) {
        // Name, Enter and all the spaces go out in one write, so the time holds no round trips
        // between the program and the harness.
        session.send(name + "\r" + std::string(static_cast<std::size_t>(pauses), ' '));
    } else {
        session.send(name + "\r");
        for (int pause = 1; pause <= pauses; ++pause) {
            // Each key waits for its own pause. A space sent earlier would be typed ahead, and the
            // two ways of measuring would no longer differ.
            if (!session.wait_until(pause_shown(pause), SCREEN_TIMEOUT))
                fail("pause " + std::to_string(pause) + " never showed", session);
            session.send(" ");
        }
    }
    if (!session.wait_until(footer_shown(), SCREEN_TIMEOUT)) fail("no footer", session);
    const Clock::time_point end = Clock::now();
    // The clock has stopped by now. Waiting once more here comes before the byte counts and the
    // last row are read, and costs the measured time nothing.
    settle(session, footer_shown(), "the footer");
    const std::string last_number = std::to_string(entries) + ". ";
    // Below the last entry come the table's bottom border and the line with the ENTER prompt, then
    // the cursor, so the entry stands three rows above it.
    const int last_row = session.cursor().row - 3;
    // Guards against timing a listing that broke off early: for 65535 entries "65535. " has to be
    // in that row. An empty dictionary has no last entry to look for.
    if (entries > 0 && session.text(1, last_row, 20).find(last_number) == std::string::npos)
        fail("the last entry is not above the footer", session);
    return {milliseconds_between(start, end), session.bytes_received() - bytes_before,
            process_figures(session.pid()).bytes_read - read_before};
}

void drill_one_question(PtySession& session, const char* answers) {
    // The answers have to finish the question, or the return prompt does not come. The callers
    // here send three lines, empty or not, each ended by Enter.
    session.send(answers);
    settle(session, text_at(1, 24, "Pro návrat do hlavního menu"), "the drill's return prompt");
}

Condition question_shown() {
    // The cursor in the answer's first column is not enough by itself: the bottom border and a
    // filled cell in the question's field show that the box and its text have been drawn too.
    return [](const Screen& screen) {
        return screen.cursor().column == 24 && screen.cursor().row == 15 &&
               text_at(6, 16, "╚")(screen) && screen.cell(8, 15).text != " ";
    };
}

// A binary just built is dirty in the page cache until the kernel writes it back, and
// smaps_rollup counts its mapped pages as the process's private dirty memory meanwhile.
void write_back(const char* binary) {
    // Read access is enough for fsync on Linux, so the binary is not opened for writing. O_CLOEXEC
    // keeps the descriptor out of programs started later.
    const int file = ::open(binary, O_RDONLY | O_CLOEXEC);
    // fsync is skipped when open failed, and the file is closed before the throw, so that an error
    // leaks no descriptor.
    const bool synced = file >= 0 && ::fsync(file) == 0;
    if (file >= 0) ::close(file);
    if (!synced) throw std::runtime_error(std::string("cannot write back ") + binary);
}

} // namespace

StartFigures measure_start(const Workbench& bench, SoundConfig sound, int runs) {
    StartFigures figures;
    std::vector<std::string> frame;
    const std::filesystem::path frame_file = bench.directory / "menu.frame";
    {
        // This first start is not timed. It yields the frame that the timed starts are compared
        // with, and the block ends its session before they begin.
        PtySession session(morvex_launch(bench, sound));
        settle(session, e2e::menu_shown(), "the first menu");
        frame = e2e::frame_of(session.screen());
        write_frame_file(session.screen(), frame_file);
        // Taken while the menu waits for a key and before "k" ends the process, whose /proc entry
        // is needed for both readings.
        figures.idle_ticks = idle_ticks(session);
        end_from_menu(session);
    }
    // The reference has no sound; it starts with the harness's silent default.
    const e2e::Launch reference = reference_launch(bench, frame_file, SoundConfig::silent);
    std::vector<double> program_ms, reference_ms;
    // Taken in turns, so that both meet the same moments of the machine's load.
    for (int run = 0; run < runs; ++run) {
        // The program ends on "k", and its memory figures are dropped here; only
        // measure_start_pairs uses them.
        program_ms.push_back(start_to_frame(morvex_launch(bench, sound), frame, "k").milliseconds);
        reference_ms.push_back(start_to_frame(reference, frame, "q").milliseconds);
    }
    figures.median_ms = median(program_ms);
    figures.reference_median_ms = median(reference_ms);
    return figures;
}

StartPairs measure_start_pairs(const Workbench& bench, int pairs) {
    // Has to come before the first start. Otherwise a binary built just before would raise the
    // private memory of one side only.
    write_back(MORVEX_BINARY);
    write_back(NCURSES_REFERENCE_BINARY);
    const std::filesystem::path frame_file = bench.directory / "silent-menu.frame";
    const std::vector<std::string> frame =
        capture_menu_frame(bench, SoundConfig::silent, frame_file);
    // The program and the reference share the silent configuration, so sound set-up cannot account
    // for a difference between them.
    const e2e::Launch program = morvex_launch(bench, SoundConfig::silent);
    const e2e::Launch reference = reference_launch(bench, frame_file, SoundConfig::silent);
    std::vector<double> program_ms, reference_ms, ratios, program_kb, reference_kb;
    std::vector<double> program_private_kb, reference_private_kb;
    for (int pair = 0; pair < pairs; ++pair) {
        const FrameReached ours = start_to_frame(program, frame, "k");
        const FrameReached theirs = start_to_frame(reference, frame, "q");
        program_ms.push_back(ours.milliseconds);
        reference_ms.push_back(theirs.milliseconds);
        // Both halves of a pair run one after the other, so a load on the machine tends to slow
        // both and largely cancels in the ratio.
        ratios.push_back(ours.milliseconds / theirs.milliseconds);
        program_kb.push_back(static_cast<double>(ours.peak_resident_kb));
        reference_kb.push_back(static_cast<double>(theirs.peak_resident_kb));
        program_private_kb.push_back(static_cast<double>(ours.private_dirty_kb));
        reference_private_kb.push_back(static_cast<double>(theirs.private_dirty_kb));
    }
    StartPairs figures;
    figures.median_ms = median(program_ms);
    figures.reference_median_ms = median(reference_ms);
    // Fractions 0 and 1 land exactly on the first and last of the sorted ratios, so quantile
    // serves for the extremes as well.
    figures.ratio_lowest = quantile(ratios, 0);
    figures.ratio_lower_quartile = quantile(ratios, 0.25);
    figures.ratio_upper_quartile = quantile(ratios, 0.75);
    figures.ratio_highest = quantile(ratios, 1);
    // The median of an even count may end in a half, which the cast cuts off: 2000 and 2005 kB
    // give 2002.5 and so 2002.
    figures.peak_kb = static_cast<long>(median(program_kb));
    figures.reference_peak_kb = static_cast<long>(median(reference_kb));
    figures.private_kb = static_cast<long>(median(program_private_kb));
    figures.reference_private_kb = static_cast<long>(median(reference_private_kb));
    return figures;
}

struct EchoBytes {
    std::size_t first_key = 0;
    std::size_t next_key = 0;
};

// From the menu to a drill's first answer, "x" and "y" typed there.
EchoBytes echo_two_keys(PtySession& session) {
    session.send("b");
    settle(session, text_at(1, 25, "Zadej název slovníku"), "the drill's name prompt");
    // Enter alone, without a name, is enough to bring the drill to its first question.
    session.send("\r");
    settle(session, question_shown(), "the first question");
    EchoBytes bytes;
    // Read after the question has settled, so that none of its drawing is counted as echo.
    std::size_t before = session.bytes_received();
    session.send("x");
    settle(session, text_at(24, 15, "x"), "the first echo");
    bytes.first_key = session.bytes_received() - before;
    // Set anew after the first echo, so the second count holds only what "y" caused. The two are
    // kept apart because the first key may carry set-up, such as a colour, that the next one need
    // not repeat.
    before = session.bytes_received();
    session.send("y");
    settle(session, text_at(24, 15, "xy"), "the second echo");
    bytes.next_key = session.bytes_received() - before;
    return bytes;
}

EchoFigures measure_drill_echo(const Workbench& bench, SoundConfig sound) {
    PtySession session(morvex_launch(bench, sound));
    settle(session, e2e::menu_shown(), "the first menu");
    EchoFigures figures;
    // Leaves the drill in its first answer with "xy" typed. The idle ticks and the timed keys
    // below build on that state, so the order of these steps matters.
    const EchoBytes echo = echo_two_keys(session);
    figures.first_key_bytes = echo.first_key;
    figures.next_key_bytes = echo.next_key;
    figures.idle_ticks = idle_ticks(session);
    std::vector<double> echo_ms;
    for (int key = 0; key < TIMED_KEYS; ++key) {
        const char letter = static_cast<char>('a' + key % 26);
        // The answer starts in column 24 and already holds "xy", so the first timed letter lands
        // in column 26. Key 27 is a "b" in column 53. TIMED_KEYS has to stay small enough for all
        // letters to fit on row 15.
        const int column = 26 + key;
        // The span runs from just before the key is sent until the letter is seen on the screen,
        // so the harness's own reading is part of it.
        const Clock::time_point sent = Clock::now();
        session.send(std::string(1, letter));
        if (!session.wait_until(text_at(column, 15, std::string(1, letter)), SCREEN_TIMEOUT))
            fail("a typed key was not echoed", session);
        echo_ms.push_back(milliseconds_between(sent, Clock::now()));
    }
    figures.key_to_echo_median_ms = median(echo_ms);
    // The first Enter hands in the letters typed above, the other two are empty answers. Only then
    // does "m" lead back to the menu.
    drill_one_question(session, "\r\r\r");
    session.send("m");
    settle(session, e2e::menu_shown(), "the menu after the drill");
    end_from_menu(session);
    return figures;
}

FrameFigures measure_encoding(const Workbench& bench, const ColourTerminal& terminal) {
    PtySession session(morvex_launch(bench, SoundConfig::silent, terminal.environment));
    settle(session, e2e::menu_shown(), "the first menu");
    FrameFigures figures;
    // No key has been sent yet, so everything received since the launch belongs to the first
    // frame. The bound is worked out from the same screen and output, which is why both come
    // before the drill.
    figures.frame_bytes = session.bytes_received();
    figures.bound = frame_bound(session.screen(), terminal.encoding, session.output());
    const EchoBytes echo = echo_two_keys(session);
    figures.first_key_bytes = echo.first_key;
    figures.next_key_bytes = echo.next_key;
    drill_one_question(session, "\r\r\r");
    session.send("m");
    settle(session, e2e::menu_shown(), "the menu after the drill");
    end_from_menu(session);
    return figures;
}

ListingFigures measure_listing(const Workbench& bench, const std::string& name, std::size_t entries,
                               PauseKeys pause_keys, int runs) {
    ListingFigures figures;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // Every run has a new process, so no listing profits from what an earlier one left in
        // memory.
        PtySession session(morvex_launch(bench, SoundConfig::machine));
        settle(session, e2e::menu_shown(), "the first menu");
        const OneListing listing = list_dictionary(session, name, entries, pause_keys);
        times.push_back(listing.milliseconds);
        // Overwritten by each run, so the byte counts are the last run's while the time is the
        // median of all.
        figures.bytes = listing.bytes;
        figures.bytes_read = listing.bytes_read;
        session.send("\r");
        settle(session, e2e::menu_shown(), "the menu after the listing");
        end_from_menu(session);
    }
    figures.median_ms = median(times);
    return figures;
}

MemoryGrowth measure_listing_memory(const Workbench& bench) {
    PtySession session(morvex_launch(bench, SoundConfig::machine));
    settle(session, e2e::menu_shown(), "the first menu");
    MemoryGrowth growth;
    // The small listing has to come first, in the same process: the peak only rises, so after the
    // big one it could no longer show what the small one needs.
    list_dictionary(session, bench.small_name, bench.small_entries, PauseKeys::answered);
    growth.after_small_kb = process_figures(session.pid()).peak_resident_kb;
    session.send("\r");
    settle(session, e2e::menu_shown(), "the menu after the listing");
    list_dictionary(session, bench.big_name, bench.big_entries, PauseKeys::answered);
    // Read at the footer, while the process still runs. The difference from the first reading is
    // the growth that the table holds against its bar.
    growth.after_big_kb = process_figures(session.pid()).peak_resident_kb;
    session.send("\r");
    settle(session, e2e::menu_shown(), "the menu after the listing");
    end_from_menu(session);
    return growth;
}

long measure_whole_run_peak_kb(const Workbench& bench, SoundConfig sound) {
    PtySession session(morvex_launch(bench, sound));
    settle(session, e2e::menu_shown(), "the first menu");
    // The run goes through the big listing, two drill questions, the help page and the score line.
    // One reading at the end covers them all, because the kernel keeps the highest value.
    list_dictionary(session, bench.big_name, bench.big_entries, PauseKeys::answered);
    session.send("\r");
    settle(session, e2e::menu_shown(), "the menu after the listing");
    session.send("b");
    settle(session, text_at(1, 25, "Zadej název slovníku"), "the drill's name prompt");
    session.send("\r");
    settle(session, question_shown(), "the first question");
    drill_one_question(session, "\r\r\r");
    // At the return prompt a space goes on to the next question, while "m" leaves for the menu.
    session.send(" ");
    settle(session, question_shown(), "the second question");
    // Three answers with text in them, where the first question got three empty ones, so both
    // kinds of input are part of the run.
    drill_one_question(session, "a\rb\rc\r");
    session.send("m");
    settle(session, e2e::menu_shown(), "the menu after the drill");
    session.send("n");
    settle(session, e2e::help_shown(), "the help page");
    session.send(" ");
    settle(session, e2e::menu_shown(), "the menu after the help page");
    session.send("h");
    settle(session, e2e::score_line_shown(), "the score line");
    session.send("\r");
    settle(session, e2e::menu_shown(), "the menu after the score line");
    // Has to be read before "k" is sent, since process_figures throws once the process is gone.
    const long peak = process_figures(session.pid()).peak_resident_kb;
    end_from_menu(session);
    return peak;
}

} // namespace morvex::bench
