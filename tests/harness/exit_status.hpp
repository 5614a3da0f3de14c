// How a child process ended, as waitpid tells it, in a form tests can compare and print.
#pragma once

#include <ostream>

namespace morvex::e2e {

struct ExitStatus {
    enum Kind { exited, signalled, still_running } kind = still_running;
    int value = 0; // the exit status or the signal number

    static ExitStatus from_wait(int wait_status);
    static ExitStatus code(int status) { return {exited, status}; }
    static ExitStatus signal(int number) { return {signalled, number}; }
    bool operator==(const ExitStatus&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

} // namespace morvex::e2e
