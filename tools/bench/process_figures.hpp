// What /proc tells of a running process: its peak resident memory and the part of it that is its
// own, its CPU ticks, what it read.
#pragma once

#include <sys/types.h>

namespace morvex::bench {

struct ProcessFigures {
    long peak_resident_kb = 0; // VmHWM
    // Pages written to since mapped: the memory no other process shares, unlike libraries' text.
    long private_dirty_kb = 0;
    long cpu_ticks = 0;  // utime + stime, in clock ticks
    long bytes_read = 0; // rchar: every byte read, from files and the terminal alike
};

// Throws when the process is gone.
ProcessFigures process_figures(pid_t pid);

} // namespace morvex::bench
