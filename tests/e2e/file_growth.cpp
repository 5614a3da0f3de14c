// Polling the file's size often enough to time its growth to a fraction of a millisecond.
#include "file_growth.hpp"

#include <sys/stat.h>

namespace morvex::e2e {

namespace {

// A thread started by the constructor samples the size until the destructor stops it, and a mutex
// guards the recorded steps against readers. Growth between two samples shows as one step.
constexpr std::chrono::microseconds SAMPLE_PERIOD{200};

std::uintmax_t size_of(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return static_cast<std::uintmax_t>(status.st_size);
}

} // namespace

// The first step is recorded before the thread starts, so watch() can rely on steps_.back().
// watcher_ is declared last for the same reason.
FileGrowth::FileGrowth(std::filesystem::path path)
    : path_(std::move(path)), steps_{{std::chrono::steady_clock::now(), size_of(path_)}},
      watcher_([this] { watch(); }) {}

FileGrowth::~FileGrowth() {
    // Set before the join, which would otherwise never return.
    stopping_ = true;
    watcher_.join();
}

std::vector<FileGrowth::Step> FileGrowth::steps() const {
    const std::lock_guard lock(mutex_);
    return steps_;
}

void FileGrowth::watch() {
    while (!stopping_) {
        const std::uintmax_t size = size_of(path_);
        const auto seen = std::chrono::steady_clock::now();
        {
            const std::lock_guard lock(mutex_);
            if (size != steps_.back().size) steps_.push_back({seen, size});
        }
        std::this_thread::sleep_for(SAMPLE_PERIOD);
    }
}

} // namespace morvex::e2e
