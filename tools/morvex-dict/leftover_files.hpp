// The new files morvex-dict writes beside a dictionary, "NAME.slv.XXXXXX", where a power cut or a
// kill between writing one and renaming it over the dictionary leaves it: found, and removed.
#pragma once

#include <string>
#include <vector>

namespace morvex::dict {

// The paths of the files beside the dictionary named as morvex-dict names its new ones.
std::vector<std::string> leftover_files(const std::string& dictionary);

// Removes those of them no writer holds, which only the holder of the dictionary's lock may do:
// morvex-dict holds each new file's lock from making it until it is complete. The paths removed.
std::vector<std::string> remove_leftover_files(const std::string& dictionary);

// Holds the lock that tells a removal the file at `descriptor` is being written.
bool mark_in_progress(int descriptor);

} // namespace morvex::dict
