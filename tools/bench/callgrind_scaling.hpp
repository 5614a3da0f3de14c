// The cost of a screen in instructions as callgrind counts them, over dictionary sizes, and the
// exponent of its growth.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace morvex::bench {

struct CostPoint {
    std::size_t entries = 0;
    double instructions = 0;
};

// Runs the in-process scenario ("listing" or "drill") once per size under callgrind, counting
// only the scenario itself.
std::vector<CostPoint> instruction_counts(const std::string& scenario,
                                          const std::vector<std::size_t>& sizes,
                                          const std::filesystem::path& directory);

// The least-squares slope of log(instructions) over log(entries) for the points whose size is
// at least `from_entries`: 1 for linear growth, 0 for none.
double growth_exponent(const std::vector<CostPoint>& points, std::size_t from_entries = 0);

} // namespace morvex::bench
