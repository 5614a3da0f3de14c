// The call log read back line by line: tab-split fields, as the preloaded library writes them.
#include "support/call_log.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace morvex::testing {

namespace {

std::vector<std::string> preload_environment() {
    // Options given to the test's own run stay; the later of two settings wins.
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    // The preloaded library comes ahead of the sanitizer's runtime, which would otherwise stop the
    // program over the link order. A run's own "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    return {std::string("LD_PRELOAD=") + MORVEX_CALL_LOG_LIBRARY,
            std::string("ASAN_OPTIONS=") + (sanitizer_options != nullptr ? sanitizer_options : "") +
                ":verify_asan_link_order=0"};
}

} // namespace

// Builds NAME=value entries; an empty failing_sync or a false with_data leaves its variable out
// altogether rather than setting it empty.
std::vector<std::string> call_log_environment(const std::filesystem::path& log,
                                              const std::string& failing_sync, bool with_data) {
    std::vector<std::string> entries = preload_environment();
    entries.push_back("MORVEX_CALL_LOG=" + log.string());
    if (!failing_sync.empty()) entries.push_back("MORVEX_FAIL_SYNC=" + failing_sync);
    if (with_data) entries.emplace_back("MORVEX_CALL_DATA=1");
    return entries;
}

std::vector<std::string> device_shift_environment(unsigned shift) {
    std::vector<std::string> entries = preload_environment();
    entries.push_back("MORVEX_DEVICE_SHIFT=" + std::to_string(shift));
    return entries;
}

// A log that cannot be opened reads as one without calls, so a caller sees an empty list and no
// error.
CallLog read_call_log(const std::filesystem::path& log) {
    CallLog calls;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        // An empty field between two tabs is kept, but one after the last tab is dropped.
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        // A call needs its name and descriptor; shorter lines are passed over. A descriptor that
        // is no number makes stoi throw.
        if (fields.size() < 2) continue;
        LoggedCall call;
        call.call = fields[0];
        call.descriptor = std::stoi(fields[1]);
        if (fields.size() > 2) call.name = fields[2];
        // The fourth field onwards are the values. With two fields min gives 2, which is the end,
        // so the range is empty instead of starting past it.
        call.values.assign(fields.begin() + std::min<std::ptrdiff_t>(3, std::ssize(fields)),
                           fields.end());
        calls.push_back(std::move(call));
    }
    return calls;
}

// The search includes `from` itself, so looking for the next match means passing the last index
// plus one.
std::optional<std::size_t> find_call(const CallLog& log, const CallTest& test, std::size_t from) {
    for (std::size_t i = from; i < log.size(); ++i)
        if (test(log[i])) return i;
    return std::nullopt;
}

std::string describe(const CallLog& log) {
    std::string text;
    // Skipped reads still use up their index, so the numbers printed match those find_call
    // returns.
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].call == "read") continue; // the keys, which no check here is about
        text += std::to_string(i) + ": " + log[i].call + ' ' + std::to_string(log[i].descriptor) +
                ' ' + log[i].name;
        for (const std::string& value : log[i].values) text += ' ' + value;
        text += '\n';
    }
    return text;
}

} // namespace morvex::testing
