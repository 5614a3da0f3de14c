// A section of a Markdown file that a program owns: the lines between "<!-- NAME -->" and
// "<!-- /NAME -->", rewritten whole on each run, the rest of the file left as it is.
#pragma once

#include <filesystem>
#include <string_view>

namespace morvex::bench {

// Puts `text` between the two markers of `name`, replacing what stood there; a file without them
// gets the section at its end, a missing file is made. The file is written beside and renamed
// over the old one, so a reader sees it whole. Throws std::runtime_error when it cannot be written.
void replace_marked_section(const std::filesystem::path& file, std::string_view name,
                            std::string_view text);

} // namespace morvex::bench
