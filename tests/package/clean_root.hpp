// A clean Debian 12 root to try the package in as a new machine would: a minbase system made once
// by debootstrap and kept between runs, and for each test an overlay on it that takes the test's
// changes and goes with the test. The mounts live in a mount namespace of the test's own, so that
// nothing of them is seen outside it or outlives it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "piped_run.hpp"

namespace morvex::packaging {

// Where the minbase system is kept between runs on the same machine.
inline const std::filesystem::path BASE_CACHE = "/var/cache/morvex-tests";

class CleanRoot {
  public:
    // A fresh overlay on the cached base, made first when there is none. Null, with the reason in
    // `refusal`, when the machine refuses what it takes: root, a mount namespace, an overlay, or
    // debootstrap reaching the mirror.
    static std::unique_ptr<CleanRoot> make(std::string& refusal);
    ~CleanRoot();
    CleanRoot(const CleanRoot&) = delete;
    CleanRoot& operator=(const CleanRoot&) = delete;

    // The root as the host sees it; a path inside the root is this followed by the path.
    const std::filesystem::path& path() const { return merged_; }
    std::filesystem::path operator/(const std::string& inside) const;

    // The command run in the root by chroot, as root, with stdin from /dev/null.
    e2e::PipedRun run(const std::vector<std::string>& command,
                      const std::vector<std::string>& environment = {}) const;
    // The command line that starts `command` in the root as the user, in their home directory,
    // through a login shell.
    std::vector<std::string> as_user(const std::string& user, const std::string& command) const;

  private:
    CleanRoot() = default;

    std::filesystem::path scratch_;
    std::filesystem::path merged_;
    std::vector<std::filesystem::path> mounts_;
};

// The mirror the machine's own apt sources name for bookworm; empty when they name none.
std::string debian_mirror();

} // namespace morvex::packaging
