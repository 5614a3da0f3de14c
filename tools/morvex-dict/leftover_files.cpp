// Leftover new files told by their name, and by a lock no one holds on them.
#include "morvex-dict/leftover_files.hpp"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "dictionary/file/shared_writes.hpp"

namespace morvex::dict {

namespace {

// mkostemp's six characters.
constexpr std::size_t UNIQUE_LENGTH = 6;

bool is_unique_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length is checked first, which keeps the index of the dot in range. For "verbs.slv" it must
// be 9 + 1 + 6 = 16, so "verbs.slv.a1B2c3" passes and "verbs.slv.bak" does not.
bool is_leftover_name(std::string_view name, std::string_view dictionary_name) {
    if (name.size() != dictionary_name.size() + 1 + UNIQUE_LENGTH ||
        !name.starts_with(dictionary_name) || name[dictionary_name.size()] != '.')
        return false;
    const std::string_view unique = name.substr(dictionary_name.size() + 1);
    return std::all_of(unique.begin(), unique.end(), is_unique_character);
}

// A lock taken without waiting: refused while the writer of the file holds its own.
bool nobody_writes(int descriptor) {
    // Zeroed because an open file description lock needs l_pid to be 0; l_len 0 stretches the lock
    // to the end of the file however far it grows.
    struct flock span {};
    span.l_type = F_WRLCK;
    span.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_OFD_SETLK, &span) == 0;
}

bool remove_if_abandoned(const std::string& path) {
    // A write lock needs a descriptor open for writing. O_NOFOLLOW refuses a symbolic link as the
    // last part of the path.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat status {};
    const bool abandoned =
        ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && nobody_writes(descriptor);
    // Unlinked while the lock is held, so that no writer can take the file up in between.
    const bool removed = abandoned && ::unlink(path.c_str()) == 0;
    ::close(descriptor);
    return removed;
}

} // namespace

std::vector<std::string> leftover_files(const std::string& dictionary) {
    const std::size_t slash = dictionary.rfind('/');
    // "verbs.slv" is sought in ".", "/verbs.slv" in "/" and "d/verbs.slv" in "d"; the prefix keeps
    // the slash, so found paths begin as the caller's does.
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : dictionary.substr(0, slash);
    const std::string prefix = slash == std::string::npos ? "" : dictionary.substr(0, slash + 1);
    const std::string_view name =
        slash == std::string::npos ? dictionary : std::string_view(dictionary).substr(slash + 1);
    std::vector<std::string> found;
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return found;
    while (const dirent* entry = ::readdir(listing))
        if (is_leftover_name(entry->d_name, name)) found.push_back(prefix + entry->d_name);
    ::closedir(listing);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> remove_leftover_files(const std::string& dictionary) {
    std::vector<std::string> removed;
    for (const std::string& path : leftover_files(dictionary))
        if (remove_if_abandoned(path)) removed.push_back(path);
    // One sync covers all the unlinks; its failure is ignored and the removed paths are still
    // returned.
    if (!removed.empty()) (void)sync_directory_of(dictionary);
    return removed;
}

// Takes the same lock a removal tries, so it lasts only while the descriptor's open file
// description does. False means another holds it or locking failed.
bool mark_in_progress(int descriptor) {
    return nobody_writes(descriptor);
}

} // namespace morvex::dict
