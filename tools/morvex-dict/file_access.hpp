// Whole files read at once, and a dictionary replaced by renaming a finished file over it.
#pragma once

#include <string>
#include <string_view>

namespace morvex::dict {

// Each returns false with `error` saying "PATH: reason" when the file system refuses.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error);

// Writes the bytes to a new file beside `path` and renames it over `path`, so a reader sees the
// old dictionary or the new one, never a part of it. A replaced file keeps its permissions; one
// that may not be written is left alone.
bool replace_file(const std::string& path, std::string_view bytes, std::string& error);

} // namespace morvex::dict
