// The benchmark of the built program: every figure beside its bar, exit status 1 when one is
// missed. --runs N sets how many starts the start-up medians take (the listing takes a third);
// the start against the reference under the silent configuration takes at least 31 pairs.
// The table also replaces the "make bench" section of PERFORMANCE.md, with what it was measured on.
// --listing prints only the median times of seven listings of 65535 entries, each pause answered
// and the pause keys typed ahead, for the browser edition's benchmark to hold its own against.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_dictionary.hpp"
#include "callgrind_scaling.hpp"
#include "figure_table.hpp"
#include "marked_section.hpp"
#include "measured_on.hpp"
#include "pty_measurements.hpp"
#include "scratch_directory.hpp"
#include "stripped_size.hpp"

namespace {

using namespace morvex::bench;

// Applies to two figures, the start under the machine's own sound setup and the start under the
// silent ALSA configuration, so changing it moves both bars.
constexpr double START_BAR_MS = 20;
// morvex starts no slower than the reference, and without sound holds at most a megabyte more at
// its first frame.
constexpr double START_RATIO_BAR = 1.0;
constexpr double START_PEAK_MARGIN_BAR_KB = 1024;
// Stripped. The C++ runtime linked in brings only what the program calls, so a use of iostreams,
// locales or std::filesystem (about 1 MB of the runtime's) shows here.
constexpr double STRIPPED_BAR_BYTES = 400'000;
// Enough pairs that the median ratio stands despite a few starts the machine delayed.
constexpr int MIN_START_PAIRS = 31;
// Bytes sent over the computed lower bound of the same frame: 5000 B sent against a bound of 4000
// B gives exactly 1.25.
constexpr double FRAME_RATIO_BAR = 1.25;
// Covers the sixteen-colour and palette terminals as well as the echo under the machine's sound
// setup. A palette change such as ESC [38;5;200m takes 11 bytes, which leaves 5 for the character
// and anything else sent with it.
constexpr double ECHO_BAR_BYTES = 16;
// A direct colour's SGR alone takes up to 19 bytes.
constexpr double DIRECT_ECHO_BAR_BYTES = 24;
// Holds for both ways of answering the pauses, each against its own median.
constexpr double LISTING_BAR_MS = 200;
constexpr double LISTING_BAR_BYTES = 150'000;
// In kB like the VmHWM figure it is compared with, so 8 * 1024 is 8192 kB.
constexpr double PEAK_BAR_KB = 8 * 1024;
// Memory that does not grow with the entries: the two peaks differ by at most a few pages.
constexpr double FLAT_MEMORY_BAR_KB = 64;
// Linear or better; callgrind's counts are exact, the margin only covers the fit.
constexpr double EXPONENT_BAR = 1.05;
// Also the divisor for the bytes read per entry. The labels of the listing figures and the sizes
// in add_growth_figures spell 65535 out, so they have to change together with this.
constexpr std::size_t BIG_DICTIONARY = 65535;
constexpr std::size_t SMALL_DICTIONARY = 10;

// Fills the directory that the measurements run in. It must not hold a TuLo.slv yet, because
// copy_file without options throws when the target exists. The names are returned without ".slv",
// since they are typed at the program's prompt that way, while the files on disk carry it.
Workbench make_workbench(const std::filesystem::path& directory) {
    std::filesystem::copy_file(STARTER_DICTIONARY, directory / "TuLo.slv");
    write_dictionary(directory / "big.slv", BIG_DICTIONARY);
    write_dictionary(directory / "small.slv", SMALL_DICTIONARY);
    return {directory, "big", BIG_DICTIONARY, "small", SMALL_DICTIONARY};
}

// One call to measure_start supplies the program's median, the reference's median and the idle
// ticks, so the ratio below compares times from the same series of runs.
void add_start_figures(FigureTable& table, const Workbench& bench, int runs) {
    const StartFigures start = measure_start(bench, SoundConfig::machine, runs);
    table.add_at_most("start to first menu frame, median ms", start.median_ms, START_BAR_MS, "ms",
                      1);
    table.add_note("ncurses reference drawing the same frame, median ms",
                   fixed(start.reference_median_ms, 1) + " ms");
    // Divides the two medians, so below 1 means morvex was faster: 12 ms against 15 ms gives 0.80.
    table.add_at_most("start against the ncurses reference",
                      start.median_ms / start.reference_median_ms, START_RATIO_BAR, "x", 2);

    // The bar is 0, so a single clock tick spent during the wait misses it; the program has to
    // block on input here rather than poll.
    table.add_at_most("CPU ticks waiting in the menu (5 s)", static_cast<double>(start.idle_ticks),
                      0, "ticks");
}

// The directory is handed on as a place to work in, so the measurement goes by a stripped size
// without the caller preparing anything.
void add_size_figure(FigureTable& table, const std::filesystem::path& directory) {
    table.add_at_most("program file, stripped",
                      static_cast<double>(stripped_size(MORVEX_BINARY, directory)),
                      STRIPPED_BAR_BYTES, "B");
}

// The three colour encodings: the sixteen of a terminal without more, the palette of a
// 256-colour one, and direct colour where the terminal announces it.
std::vector<ColourTerminal> colour_terminals() {
    // The palette and direct entries share the same TERM and differ only in COLORTERM, which is
    // what makes the program choose direct colour. Each entry carries its own echo bar, because
    // the length of a colour change depends on the encoding.
    return {{"16 colours", {"TERM=xterm-16color"}, ColourEncoding::sixteen, ECHO_BAR_BYTES},
            {"256 colours", {"TERM=xterm-256color"}, ColourEncoding::palette, ECHO_BAR_BYTES},
            {"direct colour",
             {"TERM=xterm-256color", "COLORTERM=truecolor"},
             ColourEncoding::direct,
             DIRECT_ECHO_BAR_BYTES}};
}

// Returns how each frame's lower bound is made up, to be printed with the table.
std::string add_encoding_figures(FigureTable& table, const Workbench& bench) {
    // Collects one line per terminal, each closed by a line feed. record_section later splits the
    // text at these line feeds to make one list item of each, so no line feed may appear inside an
    // explanation.
    std::ostringstream explained;
    for (const ColourTerminal& terminal : colour_terminals()) {
        const FrameFigures figures = measure_encoding(bench, terminal);
        const FrameBound& bound = figures.bound;
        table.add_note("first menu frame sent, " + terminal.name,
                       std::to_string(figures.frame_bytes) + " B");
        table.add_note("  its lower bound", std::to_string(bound.bytes()) + " B");
        // Both sides are converted to double before dividing, so the fraction that the bar judges
        // is kept.
        table.add_at_most("  against its lower bound",
                          static_cast<double>(figures.frame_bytes) /
                              static_cast<double>(bound.bytes()),
                          FRAME_RATIO_BAR, "x", 3);
        // A stricter reading of the bound, given for information: it has no bar, so it cannot make
        // the run fail.
        table.add_note("  the same, blanks between words taken as free",
                       fixed(static_cast<double>(figures.frame_bytes) /
                                 static_cast<double>(bound.strict_bytes()),
                             3) +
                           " x");
        table.add_at_most("  first echoed key of a drill answer",
                          static_cast<double>(figures.first_key_bytes), terminal.echo_bar_bytes,
                          "B");
        table.add_at_most("  next echoed key of a drill answer",
                          static_cast<double>(figures.next_key_bytes), terminal.echo_bar_bytes,
                          "B");
        // Spells the sum out term by term so that the bound can be checked by hand. The rows term
        // is a product, rows written times MOVE_BYTES, and the terms are meant to add up to the
        // bytes() printed at the end; a new part of the bound needs a term here too.
        explained << "First menu frame lower bound, " << terminal.name << ": " << bound.glyph_bytes
                  << " B of characters in UTF-8 + " << bound.word_blank_bytes
                  << " B of blanks between words (gaps of at most " << MOVE_BYTES << ") + "
                  << bound.rows_written << " rows x " << MOVE_BYTES
                  << " B for a cursor move (ESC [ H) + " << bound.colour_bytes << " B for "
                  << bound.colour_runs
                  << " colour runs, each at its shortest SGR in the encoding + "
                  << bound.set_up_bytes
                  << " B of set-up (a move and a line feed per row for the scrollback, the "
                     "cursor colour) = "
                  << bound.bytes() << " B.\n";
    }
    return explained.str();
}

void add_silent_start_figures(FigureTable& table, const Workbench& bench, int pairs) {
    const StartPairs silent = measure_start_pairs(bench, pairs);
    table.add_at_most("start, silent ALSA configuration, median ms", silent.median_ms, START_BAR_MS,
                      "ms", 1);
    table.add_note("  ncurses reference, silent ALSA configuration, median ms",
                   fixed(silent.reference_median_ms, 1) + " ms");
    // The ratio of the two medians, which is not the median of the ratios within the pairs. With
    // morvex at 10, 12 and 20 ms and the reference at 10, 15 and 16 ms, this gives 12 / 15 = 0.80,
    // while the pairs give 1.00, 0.80 and 1.25. The spread within the pairs follows as a note
    // without a bar.
    table.add_at_most("  against the ncurses reference, ratio of medians",
                      silent.median_ms / silent.reference_median_ms, START_RATIO_BAR, "x", 2);
    table.add_note("  ratio within each pair, lowest / quartiles / highest",
                   fixed(silent.ratio_lowest, 2) + " / " + fixed(silent.ratio_lower_quartile, 2) +
                       "-" + fixed(silent.ratio_upper_quartile, 2) + " / " +
                       fixed(silent.ratio_highest, 2) + " x");
    table.add_note("peak memory at the first menu frame, silent ALSA",
                   std::to_string(silent.peak_kb) + " kB");
    table.add_note("  ncurses reference at the same frame",
                   std::to_string(silent.reference_peak_kb) + " kB");
    // The peaks are signed, so a program that needs less memory than the reference gives a
    // negative difference and meets the bar.
    table.add_at_most("  above the ncurses reference",
                      static_cast<double>(silent.peak_kb - silent.reference_peak_kb),
                      START_PEAK_MARGIN_BAR_KB, "kB");
    table.add_note("  of it private dirty, morvex / ncurses reference",
                   std::to_string(silent.private_kb) + " / " +
                       std::to_string(silent.reference_private_kb) + " kB");
}

void add_echo_figures(FigureTable& table, const Workbench& bench) {
    // Uses the machine's sound configuration, and the labels say so to keep these rows apart from
    // the echo rows of the colour terminals.
    const EchoFigures echo = measure_drill_echo(bench, SoundConfig::machine);
    table.add_at_most("first echoed key of a drill answer, machine ALSA",
                      static_cast<double>(echo.first_key_bytes), ECHO_BAR_BYTES, "B");
    table.add_at_most("next echoed key of a drill answer, machine ALSA",
                      static_cast<double>(echo.next_key_bytes), ECHO_BAR_BYTES, "B");
    table.add_note("a key to its echo on the terminal, median",
                   fixed(echo.key_to_echo_median_ms, 2) + " ms");
    table.add_at_most("CPU ticks waiting in a drill answer (5 s)",
                      static_cast<double>(echo.idle_ticks), 0, "ticks");
}

void add_listing_figures(FigureTable& table, const Workbench& bench, int runs) {
    // The two series list the same dictionary the same number of times and differ only in when the
    // pause keys arrive, so a gap between their medians comes from the handling of the pauses or
    // from noise.
    const ListingFigures big =
        measure_listing(bench, bench.big_name, bench.big_entries, PauseKeys::answered, runs);
    const ListingFigures ahead =
        measure_listing(bench, bench.big_name, bench.big_entries, PauseKeys::typed_ahead, runs);
    // Both peaks come from one process, small dictionary first. A peak does not fall again, so in
    // the other order the growth would read as nothing.
    const MemoryGrowth memory = measure_listing_memory(bench);
    table.add_at_most("listing 65535 entries, median ms", big.median_ms, LISTING_BAR_MS, "ms", 1);
    table.add_at_most("listing 65535 entries, bytes sent", static_cast<double>(big.bytes),
                      LISTING_BAR_BYTES, "B");
    table.add_at_most("  the same, pause keys typed ahead, median ms", ahead.median_ms,
                      LISTING_BAR_MS, "ms", 1);
    table.add_at_most("  the same, pause keys typed ahead, bytes sent",
                      static_cast<double>(ahead.bytes), LISTING_BAR_BYTES, "B");
    // The count behind this includes bytes read from the terminal as well as from files. 1310700
    // bytes over 65535 entries would show as 20.00 B.
    table.add_note("listing 65535 entries, bytes read per entry",
                   fixed(static_cast<double>(big.bytes_read) / BIG_DICTIONARY, 2) + " B");
    table.add_note("peak memory after listing 10, then 65535 entries",
                   std::to_string(memory.after_small_kb) + " / " +
                       std::to_string(memory.after_big_kb) + " kB");
    table.add_at_most("peak memory growth from 10 to 65535 entries",
                      static_cast<double>(memory.after_big_kb - memory.after_small_kb),
                      FLAT_MEMORY_BAR_KB, "kB");
}

void add_peak_figures(FigureTable& table, const Workbench& bench) {
    // Two separate runs, one per sound configuration, both held to the same bar, so memory taken
    // by the machine's sound setup counts in the first.
    table.add_at_most("peak memory of a whole run, machine ALSA",
                      static_cast<double>(measure_whole_run_peak_kb(bench, SoundConfig::machine)),
                      PEAK_BAR_KB, "kB");
    table.add_at_most("peak memory of a whole run, silent ALSA",
                      static_cast<double>(measure_whole_run_peak_kb(bench, SoundConfig::silent)),
                      PEAK_BAR_KB, "kB");
}

void add_growth_figures(FigureTable& table, const std::filesystem::path& directory) {
    // The order matters: front() and back() are labelled as 10 and 65535 entries, and the indices
    // 3 and 4 below stand for 10000 and 65535. Inserting or reordering a size means adapting those
    // lines and the labels.
    const std::vector<std::size_t> sizes = {10, 100, 1000, 10000, 65535};
    const std::vector<CostPoint> listing = instruction_counts("listing", sizes, directory);
    const std::vector<CostPoint> drill = instruction_counts("drill", sizes, directory);
    table.add_note("listing instructions at 10 / 65535 entries",
                   fixed(listing.front().instructions, 0) + " / " +
                       fixed(listing.back().instructions, 0));
    // The slope between the two largest sizes, so that a fixed cost cancels out. With 1000000
    // instructions fixed and 500 per entry, the counts are 6000000 and 33767500, and their
    // difference over 55535 entries is 500 again.
    table.add_note("listing instructions per entry (10000 to 65535)",
                   fixed((listing[4].instructions - listing[3].instructions) / (65535 - 10000), 0));
    // Fitted from 1000 entries up, since in a small listing the fixed cost outweighs the entries
    // and would pull the exponent down. Cost that grows tenfold with ten times the entries has the
    // exponent 1.
    table.add_at_most("listing growth exponent (1000 to 65535 entries)",
                      growth_exponent(listing, 1000), EXPONENT_BAR, "", 3);
    table.add_note("drill question instructions at 10 / 65535 entries",
                   fixed(drill.front().instructions, 0) + " / " +
                       fixed(drill.back().instructions, 0));
    // Without a lower limit the fit takes in the small dictionaries too, as the label says.
    table.add_at_most("drill question growth exponent (10 to 65535 entries)",
                      growth_exponent(drill), EXPONENT_BAR, "", 3);
}

// The load average as the section gives it.
std::string load_text(double load) {
    // load_average gives -1 when it cannot read the value, whereas 0 is a real load of an idle
    // machine, so only negative numbers become "unknown".
    return load < 0 ? "unknown" : fixed(load, 1);
}

std::string verdict(std::size_t missed) {
    if (missed == 0) return "Every bar is met.";
    if (missed == 1) return "1 bar is missed on this run.";
    return std::to_string(missed) + " bars are missed on this run.";
}

// PERFORMANCE.md's section of this run: when and on what, how loaded, the table, the bounds.
void record_section(const FigureTable& table, const std::string& counts, double load_before,
                    const std::string& bound_explained) {
    std::ostringstream section;
    // The load at the end is read here, while the sentence is put together, so this has to run
    // after the last measurement. The blank line closing the paragraph lets Markdown see the table
    // as a block of its own.
    section << "Measured on " << today() << " by `make bench` on " << machine_description()
            << "; load average " << load_text(load_before) << " at the start and "
            << load_text(load_average()) << " at the end (1 min); " << counts << ". "
            << verdict(table.missed()) << "\n\n";
    table.print_markdown(section);
    section << "\n";
    // Turns each explanation line into a list item; an empty text yields no items.
    std::istringstream lines(bound_explained);
    for (std::string line; std::getline(lines, line);) section << "- " << line << "\n";
    // The section is complete before the file is touched, so an exception while building it leaves
    // PERFORMANCE_FILE as it was.
    replace_marked_section(PERFORMANCE_FILE, "make bench", section.str());
    std::cout << "\nWritten into " << PERFORMANCE_FILE << ".\n";
}

// Every measurement, then the table.
int run_bench(int runs) {
    // Read before the dictionaries are written and anything is started, so that the benchmark's
    // own work does not count as load the machine already had.
    const double load_before = load_average();
    // Declared before the workbench and kept until the function returns, because the workbench
    // only holds paths into this directory.
    const morvex::e2e::ScratchDirectory scratch;
    const Workbench bench = make_workbench(scratch.path());
    FigureTable table;
    add_size_figure(table, scratch.path());
    add_start_figures(table, bench, runs);
    const std::string bound_explained = add_encoding_figures(table, bench);
    // The default of 21 runs is raised to 31 pairs, while --runs 40 gives 40.
    const int pairs = std::max(runs, MIN_START_PAIRS);
    add_silent_start_figures(table, bench, pairs);
    add_echo_figures(table, bench);
    // Integer division: 21 runs give 7 listings, and 1 or 2 runs would give 0, hence the floor of
    // one.
    const int listing_runs = runs / 3 > 0 ? runs / 3 : 1;
    add_listing_figures(table, bench, listing_runs);
    add_peak_figures(table, bench);
    add_growth_figures(table, scratch.path());
    const std::string counts = "medians of " + std::to_string(runs) + " starts, " +
                               std::to_string(pairs) + " pairs of starts with the reference and " +
                               std::to_string(listing_runs) + " listings";
    std::cout << "morvex " << MORVEX_BINARY << ", " << counts << "\n\n";
    table.print(std::cout);
    std::cout << "\n" << bound_explained;
    // Comes before the exit status is worked out, so a run that misses a bar is recorded as well.
    // The table is already on the terminal by then and stays visible if writing the section
    // throws.
    record_section(table, counts, load_before, bound_explained);
    return table.all_met() ? 0 : 1;
}

// Prints two lines of a name, a space and a number in milliseconds, for another program to read,
// so their form is an interface. It compares nothing with LISTING_BAR_MS and returns 0 whenever
// the measurements succeed.
int print_listing_medians() {
    const morvex::e2e::ScratchDirectory scratch;
    const Workbench bench = make_workbench(scratch.path());
    constexpr int LISTINGS = 7;
    const ListingFigures answered =
        measure_listing(bench, bench.big_name, bench.big_entries, PauseKeys::answered, LISTINGS);
    const ListingFigures ahead =
        measure_listing(bench, bench.big_name, bench.big_entries, PauseKeys::typed_ahead, LISTINGS);
    std::cout << "answered " << answered.median_ms << "\ntyped_ahead " << ahead.median_ms << "\n";
    return 0;
}

} // namespace

// Exit status 0 means every bar is met, 1 that at least one is missed, and 2 that the arguments
// were wrong or a measurement failed, so a caller can tell a slow program from a broken run.
int main(int argc, char** argv) {
    int runs = 21;
    const bool listing_only = argc == 2 && std::strcmp(argv[1], "--listing") == 0;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::atoi(argv[2]);
    // atoi gives 0 for text that is not a number, so "--runs abc" ends here just as "--runs 0"
    // does. A single argument passes only if it is --listing.
    if (runs < 1 || (argc != 1 && argc != 3 && !listing_only)) {
        std::cerr << "usage: morvex-bench [--runs N | --listing]\n";
        return 2;
    }
    try {
        // Runs inside the try block so that an exception unwinds through the scratch directory's
        // scope before it is reported below.
        return listing_only ? print_listing_medians() : run_bench(runs);
    } catch (const std::exception& error) {
        std::cerr << "morvex-bench: " << error.what() << "\n";
        return 2;
    }
}
