// The states a power cut can leave on the disk after each call of a recorded scenario, built under
// the rules file systems give: what a sync put on the disk is there; after the last sync of a
// file, any of its later writes may be there or not, each also torn (its first part there and the
// rest not, or the other way), a truncation there or not; a file's creation, a rename and an
// unlink not yet made durable by a sync of their directory there or not.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/call_log.hpp"

namespace morvex::testing {

using Inode = std::uint64_t;

// The files of a directory as a crash leaves them: names to inodes, inodes to bytes.
struct DiskState {
    std::map<std::string, Inode> names;
    std::map<Inode, std::string> bytes;

    const std::string* file(const std::string& name) const;
};

// One call that changes what a crash leaves, or a mark: the scenario's write named `label` was
// acknowledged.
struct FileCall {
    enum class Kind { write, truncate, sync, directory_sync, create, rename, unlink, mark };
    Kind kind = Kind::mark;
    Inode inode = 0;
    std::uint64_t offset = 0; // write: where; truncate: the new length
    std::string bytes;
    std::string name, to;
    std::string label;
};

// The calls of a log written with the data (call_log_environment's `with_data`), in order.
std::vector<FileCall> file_calls(const CallLog& log);

// Every state for each crash point: after none of the calls, after the first, and so on. Where a
// point's states number more than `most_per_point`, a fixed-seed sample of that many is taken, the
// same on every run. `visit` gets the index of the last call made and the state.
struct Exploration {
    std::size_t points = 0;
    std::size_t states = 0;
    std::size_t sampled_points = 0;
};
Exploration explore_crash_states(const DiskState& before, const std::vector<FileCall>& calls,
                                 std::size_t most_per_point,
                                 const std::function<void(std::size_t, const DiskState&)>& visit);

} // namespace morvex::testing
