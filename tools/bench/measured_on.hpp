// What a figure was measured on: the day, the system, the processor, the memory, the sound cards,
// and how loaded the machine was.
#pragma once

#include <string>

namespace morvex::bench {

// The day in UTC, as 2026-01-31.
std::string today();
// "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64, a virtual machine of 15 AMD EPYC
// cores, 24 GiB, no sound card", from /etc/os-release, uname and /proc.
std::string machine_description();
// The load average over the last minute, from /proc/loadavg; -1 where it cannot be read.
double load_average();

} // namespace morvex::bench
