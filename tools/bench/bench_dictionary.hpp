// Dictionaries of any size for the benchmark, made of the starter dictionary's verbs over again.
#pragma once

#include <cstddef>
#include <filesystem>

namespace morvex::bench {

// Writes `count` records: the starter dictionary's entries in turn, from its first again when
// they run out. Throws when the starter dictionary cannot be read or the file written.
void write_dictionary(const std::filesystem::path& path, std::size_t count);

} // namespace morvex::bench
