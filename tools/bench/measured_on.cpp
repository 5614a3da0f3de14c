// Each part read where Linux keeps it; a part that cannot be read is left out.
#include "measured_on.hpp"

#include <ctime>
#include <fstream>
#include <string_view>
#include <sys/utsname.h>

#include "figure_table.hpp"

namespace morvex::bench {

namespace {

std::string os_name() {
    std::ifstream release("/etc/os-release");
    constexpr std::string_view KEY = "PRETTY_NAME=";
    for (std::string line; std::getline(release, line);) {
        if (!line.starts_with(KEY)) continue;
        std::string name = line.substr(KEY.size());
        // Strips the quotes only as a pair; the size check keeps a single quote character from
        // counting as both ends.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        return name;
    }
    return "";
}

std::string processor() {
    std::ifstream info("/proc/cpuinfo");
    std::string model;
    int cores = 0;
    bool virtual_machine = false;
    for (std::string line; std::getline(info, line);) {
        // Linux gives each logical processor its own entry, so the count includes hardware
        // threads.
        if (line.starts_with("processor")) ++cores;
        if (line.starts_with("model name") && model.empty())
            if (const std::size_t colon = line.find(": "); colon != std::string::npos)
                model = line.substr(colon + 2);
        // The kernel lists this flag when the processor reports that it runs under a hypervisor.
        // The leading blank makes the match begin at the start of a flag.
        if (line.starts_with("flags") && line.find(" hypervisor") != std::string::npos)
            virtual_machine = true;
    }
    // With no processor entry the part is empty, and machine_description leaves it out.
    if (cores == 0) return "";
    return std::string(virtual_machine ? "a virtual machine of " : "") + std::to_string(cores) +
           " " + (model.empty() ? "" : model + " ") + (cores == 1 ? "core" : "cores");
}

std::string memory() {
    std::ifstream info("/proc/meminfo");
    for (std::string line; std::getline(info, line);)
        if (line.starts_with("MemTotal:")) {
            // Skips the nine characters of "MemTotal:"; stod passes over the blanks and stops
            // before the unit. The kernel counts in units of 1024 bytes, so 16303428 / 1048576 is
            // about 15.5 and prints as "16 GiB".
            const double kb = std::stod(line.substr(9));
            return fixed(kb / (1024 * 1024), 0) + " GiB";
        }
    return "";
}

std::string sound_cards() {
    std::ifstream cards("/proc/asound/cards");
    int count = 0;
    // Each card is a line " N [id ...]: driver - name" followed by an indented line.
    for (std::string line; std::getline(cards, line);)
        if (line.size() > 3 && line[0] == ' ' && line.find(" [") != std::string::npos) ++count;
    // A list that cannot be opened also leaves the count at zero, so this part is never empty,
    // unlike the others.
    if (count == 0) return "no sound card";
    return std::to_string(count) + (count == 1 ? " sound card" : " sound cards");
}

} // namespace

// The date is taken in UTC, so near midnight it can differ from the local one. The text needs ten
// characters and the end mark, which the buffer holds.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

std::string machine_description() {
    utsname system{};
    std::string kernel;
    // When uname fails the kernel stays empty and is skipped like any other empty part.
    if (uname(&system) == 0) kernel = std::string(system.sysname) + " " + system.release;
    std::string described;
    for (const std::string& part : {os_name(), kernel, processor(), memory(), sound_cards()}) {
        if (part.empty()) continue;
        // The comma goes in only once something stands before it, so a missing first part leaves
        // no stray separator.
        if (!described.empty()) described += ", ";
        described += part;
    }
    return described;
}

double load_average() {
    std::ifstream averages("/proc/loadavg");
    double one_minute = -1;
    // The first number in the file is the average over one minute. The explicit -1 is needed
    // because a failed extraction can set the variable to 0, which would look like an idle
    // machine.
    if (!(averages >> one_minute)) return -1;
    return one_minute;
}

} // namespace morvex::bench
