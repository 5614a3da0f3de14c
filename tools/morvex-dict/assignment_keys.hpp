// The keys of a teacher's assignments, kept beside the dictionary they were made of, in
// DICT.ukol: one key a line, base32 as the links carry them, the newest last. The file is no
// secret from the class (every pupil's link carries its key), only from a pupil's edits.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvex::dict {

// The file that keeps the assignments' keys of the dictionary at `dictionary`.
std::string assignment_keys_path(const std::string& dictionary);

// A new assignment's key from the system's random source, or nothing where it gives none.
std::optional<std::string> new_assignment_key();

// Adds the key to those kept beside the dictionary; false with `error` as "PATH: reason", the
// kept keys left as they were.
bool keep_assignment_key(const std::string& dictionary, const std::string& key, std::string& error);

// The keys kept beside the dictionary into `keys`, none where no assignment was made of it; lines
// that are no key are left out. False with `error` as "PATH: reason" when the file cannot be read
// whole, so that no key is lost or silently missing.
bool kept_assignment_keys(const std::string& dictionary, std::vector<std::string>& keys,
                          std::string& error);

} // namespace morvex::dict
