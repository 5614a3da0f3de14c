// The crash states: the calls' effects split into what a sync made durable and what is still
// pending at each point, and every choice of the pending ones, torn writes included.
#include "crash_states.hpp"

#include <algorithm>
#include <random>
#include <set>

namespace morvex::testing {

namespace {

constexpr std::size_t SECTOR = 512;
// The record length is also the unit of LONGEST and of the cuts below, so it must agree with the
// size the dictionary code writes.
constexpr std::size_t RECORD = 52;
// Writes up to two records are cut at every byte; longer ones (morvex-dict's new files) at every
// sector and record boundary, their first and last byte and their middle.
constexpr std::size_t CUT_EVERY_BYTE_UP_TO = 2 * RECORD;
// A file is kept no longer than the longest dictionary and a byte: a write far beyond that, a
// record put back at a wild offset, leaves a file of that length, too long to be any version.
constexpr std::uint64_t LONGEST = 65535 * RECORD + 1;

// Two digits make a byte, so "4a00" gives 0x4a and a zero; a lone last digit is dropped, and a
// pair that starts with no hex digit makes stoi throw.
std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

FileCall call_of(FileCall::Kind kind, Inode inode = 0, std::uint64_t offset = 0,
                 std::string bytes = {}) {
    FileCall made;
    made.kind = kind;
    made.inode = inode;
    made.offset = offset;
    made.bytes = std::move(bytes);
    return made;
}

// Asked before values are indexed, so that a log line with too few fields is passed over instead
// of read past its end.
bool has_data(const LoggedCall& call, std::size_t values) {
    return call.values.size() >= values;
}

// How much of a pending call a state holds.
struct Variant {
    // With a cut of 10, head holds the write's first 10 bytes and tail holds what follows them;
    // none and whole ignore the cut.
    enum class Part { none, whole, head, tail } part;
    std::size_t cut = 0;
};

// Each cut lies between 1 and length - 1, so neither part is empty; a write of one byte has no
// cuts.
std::vector<std::size_t> cuts_of(const FileCall& write) {
    const std::size_t length = write.bytes.size();
    std::set<std::size_t> cuts;
    if (length <= CUT_EVERY_BYTE_UP_TO) {
        for (std::size_t cut = 1; cut < length; ++cut) cuts.insert(cut);
    } else {
        // Sectors are counted from the file's start, records from the write's. A write of 1040
        // bytes at offset 0 is cut at 512 and 1024, at the 19 multiples of 52 from 52 to 988, and
        // at 1 and 1039; its middle, 520, is in the set already.
        for (std::size_t cut = 1; cut < length; ++cut)
            if ((write.offset + cut) % SECTOR == 0 || cut % RECORD == 0) cuts.insert(cut);
        cuts.insert({1, length / 2, length - 1});
    }
    return {cuts.begin(), cuts.end()};
}

// None must stay at index 0 and whole at index 1, as visit_point picks them by those numbers. A
// write of 52 bytes has 51 cuts and so 2 + 2 * 51 = 104 variants.
std::vector<Variant> variants_of(const FileCall& call) {
    std::vector<Variant> variants = {{Variant::Part::none}, {Variant::Part::whole}};
    if (call.kind != FileCall::Kind::write) return variants;
    for (std::size_t cut : cuts_of(call)) {
        variants.push_back({Variant::Part::head, cut});
        variants.push_back({Variant::Part::tail, cut});
    }
    return variants;
}

void grow(std::string& file, std::uint64_t length) {
    if (file.size() < length) file.resize(std::min(length, LONGEST), '\0');
}

// A gap between the old end and the offset reads as zeros. Past LONGEST, bytes are dropped: a
// write that starts there only lengthens the file to the limit, and one that straddles it is
// clipped to the room left.
void put(std::string& file, std::uint64_t offset, const std::string& bytes) {
    grow(file, offset + bytes.size());
    if (offset >= file.size()) return;
    const std::size_t room = std::min<std::uint64_t>(bytes.size(), file.size() - offset);
    file.replace(offset, room, bytes, 0, room);
}

void apply(DiskState& state, const FileCall& call, const Variant& variant) {
    if (variant.part == Variant::Part::none) return;
    switch (call.kind) {
    case FileCall::Kind::write: {
        std::string& file = state.bytes[call.inode];
        if (variant.part == Variant::Part::whole) {
            put(file, call.offset, call.bytes);
        } else if (variant.part == Variant::Part::head) {
            put(file, call.offset, call.bytes.substr(0, variant.cut));
        } else {
            // The size reached the disk with the second part; the first part's bytes did not.
            grow(file, call.offset + call.bytes.size());
            // The first part keeps what the file held there before, or zeros where the write went
            // beyond the old end.
            put(file, call.offset + variant.cut, call.bytes.substr(variant.cut));
        }
        break;
    }
    case FileCall::Kind::truncate:
        // For this kind the offset field carries the new length, which may also be longer than the
        // file; the added bytes are zeros.
        state.bytes[call.inode].resize(std::min(call.offset, LONGEST), '\0');
        break;
    case FileCall::Kind::create:
        state.names[call.name] = call.inode;
        break;
    case FileCall::Kind::rename:
        // The source is absent when this state left out the create that made it; the rename then
        // changes nothing. Otherwise the target name moves to the source's inode, and the bytes of
        // the inode it named before stay in the map.
        if (const auto from = state.names.find(call.name); from != state.names.end()) {
            const Inode inode = from->second;
            state.names.erase(from);
            state.names[call.to] = inode;
        }
        break;
    case FileCall::Kind::unlink:
        state.names.erase(call.name);
        break;
    default:
        break;
    }
}

// The states of one crash point: the durable state with each choice of the pending calls.
std::size_t visit_point(const DiskState& durable, const std::vector<const FileCall*>& pending,
                        std::size_t most, std::size_t point, bool& sampled,
                        const std::function<void(std::size_t, const DiskState&)>& visit) {
    std::vector<std::vector<Variant>> choices;
    // A double, as the product can outgrow an integer: ten pending writes of 52 bytes give 104 to
    // the tenth power, more than 64 bits hold.
    double total = 1;
    for (const FileCall* call : pending) {
        choices.push_back(variants_of(*call));
        total *= static_cast<double>(choices.back().size());
    }
    const auto visit_choice = [&](const std::vector<std::size_t>& chosen) {
        // Each choice starts from a fresh copy and applies the calls in the order given, so where
        // two writes overlap the later one wins.
        DiskState state = durable;
        for (std::size_t i = 0; i < pending.size(); ++i)
            apply(state, *pending[i], choices[i][chosen[i]]);
        visit(point, state);
    };
    std::vector<std::size_t> chosen(pending.size(), 0);
    if (total <= static_cast<double>(most)) {
        for (std::size_t n = 0; n < static_cast<std::size_t>(total); ++n) {
            visit_choice(chosen);
            // Counts like an odometer with the first call turning fastest: an index that reaches
            // its size goes back to 0 and carries to the next. Sizes 2 and 3 give 00, 10, 01, 11,
            // 02, 12. With nothing pending the total is 1 and the durable state is visited once.
            for (std::size_t i = 0; i < chosen.size() && ++chosen[i] == choices[i].size(); ++i)
                chosen[i] = 0;
        }
        return static_cast<std::size_t>(total);
    }
    sampled = true;
    // Seeded from the point's number, so a failing sample comes up again when the same calls are
    // explored with the same library.
    std::mt19937 random(static_cast<std::mt19937::result_type>(point + 1));
    visit_choice(chosen); // nothing pending there
    std::fill(chosen.begin(), chosen.end(), 1);
    visit_choice(chosen); // all of it there
    // Starts at 2 for the two states already visited. Picks may repeat, so the number returned
    // counts visits, not distinct states.
    for (std::size_t n = 2; n < most; ++n) {
        for (std::size_t i = 0; i < chosen.size(); ++i)
            chosen[i] =
                std::uniform_int_distribution<std::size_t>(0, choices[i].size() - 1)(random);
        visit_choice(chosen);
    }
    return most;
}

} // namespace

// Null when the name is absent or its inode has no bytes recorded; an empty file gives a pointer
// to an empty string. The pointer refers into this state's map.
const std::string* DiskState::file(const std::string& name) const {
    const auto named = names.find(name);
    if (named == names.end()) return nullptr;
    const auto found = bytes.find(named->second);
    return found == bytes.end() ? nullptr : &found->second;
}

// Keeps the calls that succeeded and changed or synced something, in log order, with the marks
// between them. The result sits at a different index for each call, as does the inode.
std::vector<FileCall> file_calls(const CallLog& log) {
    std::vector<FileCall> calls;
    for (const LoggedCall& call : log) {
        FileCall made;
        if (call.call == "pwrite" && has_data(call, 4) && call.value(1) > 0) {
            made = call_of(FileCall::Kind::write, std::stoull(call.values[2]),
                           static_cast<std::uint64_t>(call.value(0)), from_hex(call.values[3]));
        } else if (call.call == "write" && has_data(call, 4) && call.value(0) > 0) {
            made = call_of(FileCall::Kind::write, std::stoull(call.values[2]),
                           static_cast<std::uint64_t>(call.value(1)), from_hex(call.values[3]));
        } else if (call.call == "ftruncate" && has_data(call, 3) && call.value(1) == 0) {
            made = call_of(FileCall::Kind::truncate, std::stoull(call.values[2]),
                           static_cast<std::uint64_t>(call.value(0)));
        } else if ((call.call == "fdatasync" || call.call == "fsync") && has_data(call, 3) &&
                   call.value(0) == 0) {
            made = call_of(call.values[2] == "dir" ? FileCall::Kind::directory_sync
                                                   : FileCall::Kind::sync,
                           std::stoull(call.values[1]));
        } else if (call.call == "open" && has_data(call, 3) && call.value(1) >= 0) {
            const Inode inode = std::stoull(call.values[2]);
            // One open can yield two calls, a create and then a truncate to zero. Whether the
            // create made anything is settled in explore_crash_states, which knows the names at
            // that moment.
            if (call.values[0].find("creat") != std::string::npos) {
                made = call_of(FileCall::Kind::create, inode);
                made.name = call.name;
                calls.push_back(made);
            }
            if (call.values[0].find("trunc") == std::string::npos) continue;
            made = call_of(FileCall::Kind::truncate, inode, 0);
        } else if (call.call == "rename" && call.value(2) == 0) {
            made = call_of(FileCall::Kind::rename);
            made.name = call.values[0];
            made.to = call.values[1];
        } else if (call.call == "unlink" && call.value(1) == 0) {
            made = call_of(FileCall::Kind::unlink);
            made.name = call.values[0];
        } else if (call.call == "mark") {
            made = call_of(FileCall::Kind::mark);
            made.label = call.values.at(0);
        } else {
            continue;
        }
        calls.push_back(made);
    }
    return calls;
}

Exploration explore_crash_states(const DiskState& before, const std::vector<FileCall>& calls,
                                 std::size_t most_per_point,
                                 const std::function<void(std::size_t, const DiskState&)>& visit) {
    Exploration done;
    DiskState durable = before;
    // The names as the running programs see them, ahead of durable.names until a directory sync.
    std::map<std::string, Inode> names = before.names;
    // These point into calls, which must outlive them unchanged. They are kept apart because a
    // file's sync settles its contents and a directory's sync settles names.
    std::vector<const FileCall*> pending_files, pending_names;
    const auto point = [&](std::size_t index) {
        std::vector<const FileCall*> pending = pending_files;
        pending.insert(pending.end(), pending_names.begin(), pending_names.end());
        bool sampled = false;
        done.states += visit_point(durable, pending, most_per_point, index, sampled, visit);
        done.sampled_points += sampled ? 1 : 0;
        ++done.points;
    };
    // Before the first call nothing is pending, so this visits the starting state alone.
    point(0);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const FileCall& call = calls[i];
        switch (call.kind) {
        case FileCall::Kind::write:
        case FileCall::Kind::truncate:
            pending_files.push_back(&call);
            break;
        case FileCall::Kind::sync:
            // Settles the writes and truncates of this inode only. Its name may still be pending,
            // so a synced new file can yet be missing from the folder.
            std::erase_if(pending_files, [&](const FileCall* made) {
                if (made->inode != call.inode) return false;
                apply(durable, *made, {Variant::Part::whole});
                return true;
            });
            break;
        case FileCall::Kind::directory_sync:
            for (const FileCall* made : pending_names)
                apply(durable, *made, {Variant::Part::whole});
            pending_names.clear();
            break;
        case FileCall::Kind::create:
            // Opening an existing file with O_CREAT makes nothing.
            if (const auto named = names.find(call.name);
                named != names.end() && named->second == call.inode)
                continue;
            names[call.name] = call.inode;
            // Gives the new inode an empty file at once, so a state where the name survived but no
            // write did still finds its contents.
            durable.bytes.try_emplace(call.inode);
            pending_names.push_back(&call);
            break;
        case FileCall::Kind::rename:
            if (names.count(call.name) != 0) {
                names[call.to] = names[call.name];
                names.erase(call.name);
            }
            pending_names.push_back(&call);
            break;
        case FileCall::Kind::unlink:
            names.erase(call.name);
            pending_names.push_back(&call);
            break;
        // Nothing becomes durable or pending, yet the point is still visited: from here the
        // visitor sees a call count beyond the mark's index and no longer allows the versions
        // before the acknowledged one.
        case FileCall::Kind::mark:
            break;
        }
        // The number is how many calls were made before the cut, so point 3 follows calls[2].
        point(i + 1);
    }
    return done;
}

} // namespace morvex::testing
