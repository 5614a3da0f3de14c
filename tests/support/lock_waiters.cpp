// /proc/locks marks a blocked request with "->" before it; the file is known by its inode.
#include "support/lock_waiters.hpp"

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace morvex::testing {

::testing::AssertionResult someone_waits_for_a_lock_on(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return ::testing::AssertionFailure() << "there is no " << file;
    // The colon and the blank delimit the number, so that inode 12 matches neither 112 nor 123.
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    // A steady clock keeps the deadline unaffected by changes of the system time.
    const auto give_up = std::chrono::steady_clock::now() + LOCK_PATIENCE;
    while (std::chrono::steady_clock::now() < give_up) {
        // The list is opened anew in each round, since a stream already read to its end would not
        // show a request that blocks later.
        std::ifstream locks("/proc/locks");
        // Both marks must be on the same line: a line with the inode but no arrow is a lock
        // already held.
        for (std::string line; std::getline(locks, line);)
            if (line.find("-> ") != std::string::npos && line.find(inode) != std::string::npos)
                return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return ::testing::AssertionFailure() << "nobody waited for a lock on " << file;
}

} // namespace morvex::testing
