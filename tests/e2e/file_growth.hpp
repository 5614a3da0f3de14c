// The sizes a file goes through while a test drives the program, each with the monotonic time
// it was first seen, sampled by a thread of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace morvex::e2e {

class FileGrowth {
  public:
    struct Step {
        std::chrono::steady_clock::time_point seen;
        std::uintmax_t size; // 0 while the file does not exist
    };

    explicit FileGrowth(std::filesystem::path path);
    ~FileGrowth();
    FileGrowth(const FileGrowth&) = delete;
    FileGrowth& operator=(const FileGrowth&) = delete;

    // Every change of size so far, the size at the start first.
    std::vector<Step> steps() const;

  private:
    void watch();

    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::vector<Step> steps_;
    std::atomic<bool> stopping_{false};
    std::thread watcher_;
};

} // namespace morvex::e2e
