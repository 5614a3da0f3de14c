// waitpid statuses turned into ExitStatus and printed.
#include "exit_status.hpp"

#include <sys/wait.h>

namespace morvex::e2e {

// The exit code or signal number may be read only after its matching test. A status that is
// neither, such as a stopped child's, gives a default ExitStatus.
ExitStatus ExitStatus::from_wait(int wait_status) {
    if (WIFEXITED(wait_status)) return code(WEXITSTATUS(wait_status));
    if (WIFSIGNALED(wait_status)) return signal(WTERMSIG(wait_status));
    return {};
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status) {
    switch (status.kind) {
    case ExitStatus::exited:
        return out << "exit status " << status.value;
    case ExitStatus::signalled:
        return out << "killed by signal " << status.value;
    case ExitStatus::still_running:
        break;
    }
    // Printed without status.value, which means nothing before the end.
    return out << "still running";
}

} // namespace morvex::e2e
