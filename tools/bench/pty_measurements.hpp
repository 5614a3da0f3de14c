// The figures taken of the built program on a pseudo-terminal: the first frame and its memory
// against the ncurses reference, the echo of a typed key, a long listing, waiting, and the whole
// run's peak.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_bound.hpp"

namespace morvex::bench {

// The ALSA configuration the program starts with: the machine's own, as a learner has it, or one
// whose default device is ALSA's null device.
enum class SoundConfig { machine, silent };

// A directory holding TuLo.slv and the dictionaries the measurements list.
struct Workbench {
    std::filesystem::path directory;
    std::string big_name; // typed without ".slv"
    std::size_t big_entries = 0;
    std::string small_name;
    std::size_t small_entries = 0;
};

struct StartFigures {
    double median_ms = 0;           // start to the complete first menu frame
    double reference_median_ms = 0; // the ncurses reference drawing the same frame
    long idle_ticks = 0;            // CPU ticks over IDLE_SECONDS in the menu
};

// A terminal of one colour encoding: the environment that has the program choose it, the
// shortest colour change of the encoding, and the bar of an echoed key.
struct ColourTerminal {
    std::string name;
    std::vector<std::string> environment;
    ColourEncoding encoding = ColourEncoding::sixteen;
    double echo_bar_bytes = 16;
};

struct FrameFigures {
    std::size_t frame_bytes = 0; // everything sent up to the complete first menu frame
    FrameBound bound;
    std::size_t first_key_bytes = 0; // the first key of a drill answer, with its colour
    std::size_t next_key_bytes = 0;
};

struct EchoFigures {
    std::size_t first_key_bytes = 0; // the first key of an answer, with its colour
    std::size_t next_key_bytes = 0;
    double key_to_echo_median_ms = 0; // a key sent to its echo shown, through the terminal
    long idle_ticks = 0;              // CPU ticks over IDLE_SECONDS at the answer's cell
};

struct ListingFigures {
    double median_ms = 0; // Enter on the name to the "stiskni ENTER" line
    std::size_t bytes = 0;
    long bytes_read = 0; // by the program during the listing
};

inline constexpr int IDLE_SECONDS = 5;
inline constexpr int TIMED_KEYS = 21;

// The program and the ncurses reference started in turns under the silent ALSA configuration,
// each timed from launch to its complete first menu frame and its peak memory read there.
struct StartPairs {
    double median_ms = 0;
    double reference_median_ms = 0;
    // The program's time over the reference's within one pair, across the pairs.
    double ratio_lowest = 0;
    double ratio_lower_quartile = 0;
    double ratio_upper_quartile = 0;
    double ratio_highest = 0;
    long peak_kb = 0; // VmHWM at the frame, median over the starts
    long reference_peak_kb = 0;
    long private_kb = 0; // of it, the private dirty pages (smaps_rollup), median over the starts
    long reference_private_kb = 0;
};

StartFigures measure_start(const Workbench& bench, SoundConfig sound, int runs);
StartPairs measure_start_pairs(const Workbench& bench, int pairs);
EchoFigures measure_drill_echo(const Workbench& bench, SoundConfig sound);
// The first menu frame and the echoed keys of a drill answer on a terminal of the encoding.
FrameFigures measure_encoding(const Workbench& bench, const ColourTerminal& terminal);
// Each pause answered the moment it shows, or every pause key typed ahead with the name's Enter.
enum class PauseKeys { answered, typed_ahead };

ListingFigures measure_listing(const Workbench& bench, const std::string& name, std::size_t entries,
                               PauseKeys pause_keys, int runs);
// Peak resident memory of one run after listing the small dictionary, and after the big one.
struct MemoryGrowth {
    long after_small_kb = 0;
    long after_big_kb = 0;
};
MemoryGrowth measure_listing_memory(const Workbench& bench);
// Peak resident memory of a run through the menu, the big listing, two drill questions, the help
// page and the score line.
long measure_whole_run_peak_kb(const Workbench& bench, SoundConfig sound);

} // namespace morvex::bench
