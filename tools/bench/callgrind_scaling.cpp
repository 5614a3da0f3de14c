// valgrind started through the shell with the collection off until the scenario switches it on;
// the count is the "totals:" line of callgrind's output file.
#include "callgrind_scaling.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace morvex::bench {

namespace {

double totals_of(const std::filesystem::path& output) {
    std::ifstream file(output);
    // The prefix is seven characters long, so substr(7) starts right after the colon, and stod
    // skips the blanks before the number. Only the first number on the line is taken. A file that
    // did not open yields no lines and ends in the throw.
    for (std::string line; std::getline(file, line);)
        if (line.rfind("totals:", 0) == 0) return std::stod(line.substr(7));
    throw std::runtime_error("no totals in " + output.string());
}

} // namespace

std::vector<CostPoint> instruction_counts(const std::string& scenario,
                                          const std::vector<std::size_t>& sizes,
                                          const std::filesystem::path& directory) {
    std::vector<CostPoint> points;
    // Each run writes to this one path, so its total has to be read before the next size starts.
    const std::filesystem::path output = directory / "callgrind.out";
    for (const std::size_t entries : sizes) {
        const std::string command =
            std::string(VALGRIND_BINARY) +
            " --tool=callgrind --collect-atstart=no --callgrind-out-file=" + output.string() + " " +
            INPROCESS_BENCH_BINARY + " --once " + scenario + " " + std::to_string(entries) + " " +
            directory.string() + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("callgrind failed: " + command);
        points.push_back({entries, totals_of(output)});
    }
    return points;
}

double growth_exponent(const std::vector<CostPoint>& points, std::size_t from_entries) {
    double count = 0, sum_x = 0, sum_y = 0, sum_xx = 0, sum_xy = 0;
    for (const CostPoint& point : points) {
        if (point.entries < from_entries) continue;
        // The base of the logarithm does not matter, since it cancels out in the slope.
        const double x = std::log(static_cast<double>(point.entries));
        const double y = std::log(point.instructions);
        count += 1;
        sum_x += x;
        sum_y += y;
        sum_xx += x * x;
        sum_xy += x * y;
    }
    // One point alone would make the divisor below zero.
    if (count < 2) throw std::runtime_error("too few sizes for a slope");
    // For sizes 1 and 2 costing 1 and 4 instructions, x is 0 and 0.693 and y is 0 and 1.386. That
    // gives (1.922 - 0.961) / (0.961 - 0.480), about 2: quadratic growth.
    return (count * sum_xy - sum_x * sum_y) / (count * sum_xx - sum_x * sum_x);
}

} // namespace morvex::bench
