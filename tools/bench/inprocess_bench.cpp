// The listing and a drill question timed by Google Benchmark over dictionary sizes, in-process;
// with --once, a single run of one scenario with callgrind's collection on around it alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "bench_dictionary.hpp"
#include "screen_scenarios.hpp"

namespace {

using namespace morvex::bench;
namespace fs = std::filesystem;

// The lambda runs once, at the first call, since it initialises a function-local static. Every
// later call returns that same path, so the benchmarks share one directory and main can remove it
// at the end.
const fs::path& dictionary_directory() {
    static const fs::path directory = [] {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
        // is read back afterwards.
        std::string pattern = (fs::temp_directory_path() / "morvex-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        return fs::path(pattern);
    }();
    return directory;
}

// The dictionary of `entries` entries, written once; its name as the learner types it.
std::string dictionary_of(std::size_t entries) {
    const fs::path name = dictionary_directory() / ("bench" + std::to_string(entries));
    fs::path file = name;
    file += ".slv";
    // The library may call a benchmark function several times while it settles the iteration
    // count, and both benchmarks use the same sizes. With the check, 1000 entries are written to
    // bench1000.slv once.
    if (!fs::exists(file)) write_dictionary(file, entries);
    return name.string();
}

void listing(benchmark::State& state) {
    const auto entries = static_cast<std::size_t>(state.range(0));
    const std::string name = dictionary_of(entries);
    ScenarioResult result;
    // Only the loop is timed, so the dictionary is prepared above it. The result kept is the last
    // iteration's.
    for (auto _ : state) result = run_listing(name, entries);
    state.SetComplexityN(state.range(0));
    state.counters["bytes_sent"] = static_cast<double>(result.bytes_sent);
}

void drill_question(benchmark::State& state) {
    const std::string name = dictionary_of(static_cast<std::size_t>(state.range(0)));
    ScenarioResult result;
    for (auto _ : state) result = run_drill_question(name);
    state.SetComplexityN(state.range(0));
    state.counters["bytes_sent"] = static_cast<double>(result.bytes_sent);
}

void register_benchmarks() {
    for (auto* benchmark : {benchmark::RegisterBenchmark("listing", listing),
                            benchmark::RegisterBenchmark("drill_question", drill_question)}) {
        for (long entries : {10L, 100L, 1000L, 10000L, 65535L}) benchmark->Arg(entries);
        benchmark->Complexity(benchmark::oAuto)->Unit(benchmark::kMicrosecond);
    }
}

// --once listing|drill ENTRIES DIRECTORY: the dictionary is written before the collection starts.
int run_once(const std::string& scenario, std::size_t entries, const fs::path& directory) {
    const fs::path name = directory / "once";
    write_dictionary(fs::path(name).concat(".slv"), entries);
    // The macro flips the collection state rather than setting it, so callgrind must be started
    // with collection off. The second toggle keeps the printf out of the counts.
    CALLGRIND_TOGGLE_COLLECT;
    const ScenarioResult result = scenario == "listing" ? run_listing(name.string(), entries)
                                                        : run_drill_question(name.string());
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("bytes_sent %zu frames %d\n", result.bytes_sent, result.frames);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Handled before benchmark::Initialize, so that the library never sees these arguments.
    if (argc == 5 && std::strcmp(argv[1], "--once") == 0)
        return run_once(argv[2], std::strtoul(argv[3], nullptr, 10), argv[4]);
    register_benchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(dictionary_directory());
    return 0;
}
