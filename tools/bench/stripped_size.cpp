// Runs the toolchain's strip on a copy: the built program stays as the build made it.
#include "stripped_size.hpp"

#include <stdexcept>

#include "piped_run.hpp"

namespace morvex::bench {

std::uintmax_t stripped_size(const std::filesystem::path& program,
                             const std::filesystem::path& directory) {
    const std::filesystem::path copy = directory / (program.filename().string() + "-stripped");
    const e2e::PipedRun run = e2e::run_without_terminal(
        e2e::Launch{{STRIP_BINARY, "-o", copy.string(), program.string()}, directory, {}});
    if (run.status != e2e::ExitStatus::code(0))
        throw std::runtime_error("strip failed on " + program.string() + ": " + run.standard_error);
    return std::filesystem::file_size(copy);
}

} // namespace morvex::bench
