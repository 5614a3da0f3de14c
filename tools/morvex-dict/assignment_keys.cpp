#include "morvex-dict/assignment_keys.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/random.h>

#include "morvex-dict/file_access.hpp"
#include "wordlist/base32.hpp"
#include "wordlist/link_codec.hpp"

namespace morvex::dict {

namespace {

// More than any teacher's keys come to; a larger file is no file of them.
constexpr std::size_t KEYS_FILE_BOUND = 1 << 20;

// The kept keys' file whole, empty where there is none yet; false with `error` where it cannot be
// read whole, which rewriting it would lose keys of.
bool kept_text(const std::string& path, std::string& text, std::string& error) {
    const ReadEnd end = read_file_bytes(path, KEYS_FILE_BOUND, text, error);
    if (end == ReadEnd::refused && errno == ENOENT) {
        text.clear();
        return true;
    }
    if (end == ReadEnd::past_bound) error = path + ": " + std::strerror(EFBIG);
    return end == ReadEnd::whole;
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
    std::string text;
    if (!kept_text(path, text, error)) return false;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return replace_file(path, text + key + '\n', error);
}

bool kept_assignment_keys(const std::string& dictionary, std::vector<std::string>& keys,
                          std::string& error) {
    std::string text;
    if (!kept_text(assignment_keys_path(dictionary), text, error)) return false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (wordlist::is_assignment_key(line)) keys.push_back(line);
    }
    return true;
}

} // namespace morvex::dict
