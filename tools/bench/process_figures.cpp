// Reads /proc/PID/status, /proc/PID/smaps_rollup, /proc/PID/stat and /proc/PID/io.
#include "process_figures.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace morvex::bench {

namespace {

std::string proc_file(pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) throw std::runtime_error("process " + std::to_string(pid) + " is gone");
    return text.str();
}

// The number behind "name" in a file of "name value" lines.
long field_value(const std::string& text, const std::string& name) {
    const std::size_t at = text.find(name);
    if (at == std::string::npos) throw std::runtime_error("no " + name + " in /proc");
    return std::stol(text.substr(at + name.size()));
}

// utime and stime are fields 14 and 15 of /proc/PID/stat, counted behind the command's ")".
long cpu_ticks_of(const std::string& stat) {
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::stol(field);
    return ticks;
}

} // namespace

ProcessFigures process_figures(pid_t pid) {
    return {field_value(proc_file(pid, "status"), "VmHWM:"),
            field_value(proc_file(pid, "smaps_rollup"), "Private_Dirty:"),
            cpu_ticks_of(proc_file(pid, "stat")), field_value(proc_file(pid, "io"), "rchar:")};
}

} // namespace morvex::bench
