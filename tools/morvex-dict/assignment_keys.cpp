#include "morvex-dict/assignment_keys.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/random.h>

#include "morvex-dict/file_access.hpp"
#include "wordlist/base32.hpp"
#include "wordlist/link_codec.hpp"

namespace morvex::dict {

namespace {

// More than any teacher's keys come to; a larger file is no file of them.
constexpr std::streamsize KEYS_FILE_BOUND = 1 << 20;

std::string kept_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text(KEYS_FILE_BOUND, '\0');
    file.read(text.data(), KEYS_FILE_BOUND);
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

} // namespace

std::string assignment_keys_path(const std::string& dictionary) {
    return std::filesystem::path(dictionary).replace_extension(".ukol").string();
}

std::optional<std::string> new_assignment_key() {
    std::string bytes(wordlist::ASSIGNMENT_KEY_BYTES, '\0');
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return std::nullopt;
    return wordlist::base32_encode(bytes);
}

bool keep_assignment_key(const std::string& dictionary, const std::string& key,
                         std::string& error) {
    const std::string path = assignment_keys_path(dictionary);
    std::string text = kept_text(path);
    if (!text.empty() && text.back() != '\n') text += '\n';
    return replace_file(path, text + key + '\n', error);
}

std::vector<std::string> kept_assignment_keys(const std::string& dictionary) {
    std::istringstream lines(kept_text(assignment_keys_path(dictionary)));
    std::vector<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (wordlist::is_assignment_key(line)) keys.push_back(line);
    }
    return keys;
}

} // namespace morvex::dict
