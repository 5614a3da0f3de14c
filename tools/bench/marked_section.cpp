// The markers are HTML comments, which Markdown shows as nothing.
#include "marked_section.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace morvex::bench {

namespace {

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where a line of `text` from `from` on is `line` (its line end included), or npos: a marker
// quoted inside a sentence is no marker.
std::size_t line_starting(const std::string& text, const std::string& line, std::size_t from) {
    // The line searched for carries its own line feed, so only its start needs checking. After a
    // match in mid-line the search goes on one character further.
    for (std::size_t at = text.find(line, from); at != std::string::npos;
         at = text.find(line, at + 1))
        if (at == 0 || text[at - 1] == '\n') return at;
    return std::string::npos;
}

[[noreturn]] void refuse(const std::filesystem::path& file) {
    throw std::runtime_error(file.string() + ": " + std::strerror(errno));
}

} // namespace

void replace_marked_section(const std::filesystem::path& file, std::string_view name,
                            std::string_view text) {
    const std::string opening = "<!-- " + std::string(name) + " -->\n";
    const std::string closing = "<!-- /" + std::string(name) + " -->\n";
    std::string section = opening + std::string(text);
    // The closing marker must begin a line, or line_starting would not find it on the next run.
    if (!section.ends_with('\n')) section += '\n';
    section += closing;

    std::string whole = file_text(file);
    const std::size_t start = line_starting(whole, opening, 0);
    // The closing marker is searched for from the opening one on, so one standing earlier in the
    // file is passed over. Without an opening marker there is no search, and npos leads to
    // appending.
    const std::size_t end =
        start == std::string::npos ? std::string::npos : line_starting(whole, closing, start);
    if (end != std::string::npos) {
        // The span runs from the first character of the opening marker to past the closing one's
        // line feed, since the section brings both markers with it.
        whole.replace(start, end + closing.size() - start, section);
    } else {
        // Sets the new section off by one blank line: text ending in a line feed gets one more,
        // text without one gets two, and an empty file none.
        if (!whole.empty() && !whole.ends_with("\n\n"))
            whole += whole.ends_with('\n') ? "\n" : "\n\n";
        whole += section;
    }

    // The new name differs only in its ending, which keeps both files in one directory, where a
    // rename can replace the old file in one step.
    std::filesystem::path written = file;
    written += ".new";
    {
        // The block closes the stream before the rename below.
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        if (!out) refuse(written);
        out << whole;
        // Buffered bytes may fail only when they are written out, so the flush brings such an
        // error to light while the old file is still in place.
        if (!out.flush()) refuse(written);
    }
    std::error_code renamed;
    std::filesystem::rename(written, file, renamed);
    if (renamed) throw std::runtime_error(file.string() + ": " + renamed.message());
}

} // namespace morvex::bench
