// Finding the learner's copy of the starter dictionary, and making it from the installed one.
#include "dictionary/learner_copy.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "run/run_state.hpp"
#include "console/utf8.hpp"
#include "dictionary/name_prompt.hpp"

namespace morvex {

namespace {

std::string installed_starter_path;

constexpr std::string_view LEARNER_COPY = "/morvex/TuLo.slv";

bool is_absolute(const char* directory) {
    return directory != nullptr && directory[0] == '/';
}

enum class Presence { present, absent, unknown };

// Unknown is any failure but a missing name, such as a directory the program may not search.
Presence presence_of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return Presence::present;
    return errno == ENOENT ? Presence::absent : Presence::unknown;
}

int retried_open(const char* path, int flags) {
    int descriptor = -1;
    do descriptor = ::open(path, flags);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool write_all(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool copy_bytes(int from, int to) {
    char block[8192];
    for (;;) {
        const ssize_t got = ::read(from, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!write_all(to, block, static_cast<std::size_t>(got))) return false;
    }
}

// The directories missing on the way are made private to the learner, as the XDG base directory
// rules ask of a data directory.
bool make_directories(const std::string& directory) {
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return presence_of(directory) == Presence::present;
}

void sync_directory(const std::string& directory) {
    const int descriptor = retried_open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// The copy is written under a name of its own and only then linked in, so that neither a run
// ended half-way nor a second copy of the program starting at the same moment can leave a
// learner with a part of the starter under the copy's name. The copy is the learner's to change,
// so it takes the permissions a dictionary they create would have.
bool make_copy(const std::string& starter, const std::string& copy) {
    const std::string directory = copy.substr(0, copy.rfind('/'));
    if (!make_directories(directory)) return false;
    const int from = retried_open(starter.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    std::string partial = directory + "/.TuLo.slv.XXXXXX";
    const int to = ::mkostemp(partial.data(), O_CLOEXEC);
    if (to < 0) {
        ::close(from);
        return false;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool made = copy_bytes(from, to) && ::fchmod(to, 0666 & ~mask) == 0 && ::fsync(to) == 0;
    ::close(from);
    made = ::close(to) == 0 && made;
    made = made && (::link(partial.c_str(), copy.c_str()) == 0 || errno == EEXIST);
    ::unlink(partial.c_str());
    if (made) sync_directory(directory);
    return made && presence_of(copy) == Presence::present;
}

} // namespace

std::string learner_copy_path(const char* data_home, const char* home) {
    std::string copy;
    if (is_absolute(data_home))
        copy = std::string(data_home) + std::string(LEARNER_COPY);
    else if (is_absolute(home))
        copy = std::string(home) + "/.local/share" + std::string(LEARNER_COPY);
    else
        return {};
    // The place has to fit the dictionary path that the screens open, which is spelt in code
    // page 852 and holds at most a working string.
    std::string spelt;
    if (!utf8_to_cp852(copy, spelt) || spelt.size() > WORKING_STRING_SIZE) return {};
    return copy;
}

std::string default_dictionary_to_open(const DefaultDictionaryPlaces& places) {
    const std::string in_working_directory(DEFAULT_DICTIONARY);
    if (places.installed_starter.empty() || presence_of(in_working_directory) != Presence::absent ||
        presence_of(places.installed_starter) != Presence::present)
        return in_working_directory;
    const std::string copy = learner_copy_path(places.data_home, places.home);
    if (copy.empty()) return in_working_directory;
    switch (presence_of(copy)) {
    case Presence::present:
        return copy;
    case Presence::absent:
        return make_copy(places.installed_starter, copy) ? copy : in_working_directory;
    case Presence::unknown:
        break;
    }
    return in_working_directory;
}

void set_installed_starter(std::string path) {
    installed_starter_path = std::move(path);
}

const std::string& installed_starter() {
    return installed_starter_path;
}

} // namespace morvex
