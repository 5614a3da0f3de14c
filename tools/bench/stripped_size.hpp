// The program file's size as strip leaves it: the code and data that are shipped and loaded,
// without the symbols and debug information.
#pragma once

#include <cstdint>
#include <filesystem>

namespace morvex::bench {

// Strips a copy of `program` into `directory`; throws when strip fails.
std::uintmax_t stripped_size(const std::filesystem::path& program,
                             const std::filesystem::path& directory);

} // namespace morvex::bench
