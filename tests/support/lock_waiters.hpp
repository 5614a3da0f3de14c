// Whether some writer is blocked on a lock of a file, as the kernel lists it in /proc/locks: how a
// test knows that the program or morvex-dict has reached its lock and waits there.
#pragma once

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

namespace morvex::testing {

// Long enough for any machine to bring a process or thread to its first system call.
inline constexpr std::chrono::seconds LOCK_PATIENCE{10};

// Succeeds as soon as a writer waits for a lock on the file; fails after LOCK_PATIENCE.
::testing::AssertionResult someone_waits_for_a_lock_on(const std::filesystem::path& file);

} // namespace morvex::testing
