// The program's record writes as the crash-state scenarios make them: the same file slot the
// screens use, driven without a terminal. After each write the learner would be told of, a line
// "mark LABEL" goes into the call log, so that the states after it must hold the write. Steps
// given one after another run in turn, as one run of the program would make them.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "support/dictionary_entries.hpp"
#include "support/headless_backend.hpp"

namespace {

using namespace morvex;

void mark_acknowledged(const std::string& label) {
    const char* log = std::getenv("MORVEX_CALL_LOG");
    if (log == nullptr) return;
    // Raw calls, which the call log does not record as the program's own.
    const int descriptor =
        static_cast<int>(::syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CLOEXEC));
    const std::string line = "mark\t-1\t\t" + label + "\n";
    (void)::syscall(SYS_write, descriptor, line.data(), line.size());
    (void)::syscall(SYS_close, descriptor);
}

// `what PATH COUNT FIRST`: COUNT records numbered from FIRST (a correction: of record FIRST),
// each acknowledged as "add:K", "correct" or "create:K" (K records written, 0 the emptying);
// `open PATH` only opens the dictionary, which puts back what its journal holds.
int drive(const std::string& what, const std::string& path, int count, int first) {
    if (what == "open") {
        dictionary_file.open_existing(path);
        dictionary_file.close_dictionary();
    } else if (what == "adds") {
        for (int k = 0; k < count; ++k) {
            dictionary_file.open_existing(path);
            dictionary_file.append_entry(testing::numbered_entry(first + k));
            dictionary_file.close_dictionary();
            mark_acknowledged("add:" + std::to_string(k + 1));
        }
    } else if (what == "correct") {
        dictionary_file.open_existing(path);
        dictionary_file.seek_entry(static_cast<std::uint16_t>(first));
        dictionary_file.write_entry(
            testing::make_entry("understand", "rozumět", "understood", "understood"));
        dictionary_file.close_dictionary();
        mark_acknowledged("correct");
    } else if (what == "create") {
        dictionary_file.create_empty(path);
        mark_acknowledged("create:0");
        for (int k = 0; k < count; ++k) {
            dictionary_file.write_entry(testing::numbered_entry(first + k));
            mark_acknowledged("create:" + std::to_string(k + 1));
        }
        dictionary_file.close_dictionary();
    } else {
        return 2;
    }
    return 0;
}

// The steps one after another, as the learner would make them in one run.
int drive_all(int argc, char** argv) {
    for (int i = 1; i < argc;) {
        const std::string what = argv[i];
        const int words = what == "open" ? 2 : 4;
        if (i + words > argc) return 2;
        const int status =
            words == 2 ? drive(what, argv[i + 1], 0, 0)
                       : drive(what, argv[i + 1], std::atoi(argv[i + 2]), std::atoi(argv[i + 3]));
        if (status != 0) return status;
        i += words;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    testing::HeadlessBackend keys;
    testing::RecordingTone tones;
    attach_console(keys, tones);
    reset_run();
    try {
        return drive_all(argc, argv);
    } catch (const RunEnd& ended) {
        return ended.status;
    }
}
