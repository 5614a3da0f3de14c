// The system calls a program made under the call-log library, as the tests read them back: the
// order in which a dictionary was locked, written, synced and renamed, and in which the frames
// reached the terminal.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvex::testing {

struct LoggedCall {
    // write, read, pwrite, fdatasync, fsync, lock, unlock, fstat, rename, close, open (those
    // that create or empty a file), ftruncate or unlink.
    std::string call;
    int descriptor = -1;
    // What the descriptor named when the call was made; empty for a rename.
    std::string name;
    // pwrite: offset and result; write, read, fstat, fdatasync, fsync: result; lock and unlock:
    // "ofd" or "process", W, R or U, start, length and result; rename: from, to and result; open:
    // "creat", "|trunc", "|excl" joined, and the descriptor; ftruncate: length and result;
    // unlink: path and result. With the data logged (call_log_environment's `with_data`), the
    // calls on files end in the inode, then the bytes in hex for pwrite and write (write's file
    // offset before them), or "dir" or "file" for the others.
    std::vector<std::string> values;

    long long value(std::size_t index) const { return std::stoll(values.at(index)); }
    bool names(const std::filesystem::path& file) const { return name == file.string(); }
    bool on_terminal() const { return name.rfind("/dev/pts/", 0) == 0; }
};

using CallLog = std::vector<LoggedCall>;
using CallTest = std::function<bool(const LoggedCall&)>;

// "NAME=value" entries that preload the library into a child, logging into `log`; a failing sync
// as "fdatasync:N" or "fsync:N" makes the Nth call of that kind fail with ENOSPC. The sanitizers'
// runtime, with the options of the test's own run, is told not to insist on being loaded first.
// Each entry replaces a variable of the same name.
std::vector<std::string> call_log_environment(const std::filesystem::path& log,
                                              const std::string& failing_sync = "",
                                              bool with_data = false);

// Entries that preload the library logging nothing, with each file's device number reported
// `shift` higher: the disk mounted again under another number.
std::vector<std::string> device_shift_environment(unsigned shift);

CallLog read_call_log(const std::filesystem::path& log);

// The index of the first call from `from` on that passes the test.
std::optional<std::size_t> find_call(const CallLog& log, const CallTest& test,
                                     std::size_t from = 0);

// The log as text, for a failure message.
std::string describe(const CallLog& log);

} // namespace morvex::testing
