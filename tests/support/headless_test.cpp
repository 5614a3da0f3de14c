// The headless fixture's set-up and its undoing, and its files.
#include "support/headless_test.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "run/run_state.hpp"

namespace morvex::testing {

void HeadlessTest::SetUp() {
    attach_console(keys, tones);
    reset_run();
    // Where the machine keeps temporary files (TMPDIR may name a faster or a private place).
    std::string pattern = (std::filesystem::temp_directory_path() / "morvex-unit-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    ::getrlimit(RLIMIT_FSIZE, &file_size_limit_);
    // A write beyond a lowered limit is to fail with EFBIG, not to end the test process.
    previous_xfsz_handler_ = std::signal(SIGXFSZ, SIG_IGN);
}

void HeadlessTest::TearDown() {
    // A run stopped inside a screen leaves the dictionary open.
    reset_run();
    ::setrlimit(RLIMIT_FSIZE, &file_size_limit_);
    std::signal(SIGXFSZ, previous_xfsz_handler_);
    std::filesystem::current_path(previous_directory_);
    std::filesystem::remove_all(directory_);
}

void HeadlessTest::write_file(std::string_view name, std::string_view bytes) const {
    morvex::testing::write_file(path(name), bytes);
}

std::string HeadlessTest::file_bytes(std::string_view name) const {
    return morvex::testing::file_bytes(path(name));
}

std::string HeadlessTest::write_dictionary(std::string_view name,
                                           const std::vector<VerbEntry>& entries) const {
    return morvex::testing::write_dictionary({}, name, entries);
}

std::string HeadlessTest::write_dictionary(std::string_view name,
                                           const std::vector<Forms>& entries) const {
    return morvex::testing::write_dictionary({}, name, entries);
}

void HeadlessTest::limit_file_size(rlim_t bytes) {
    rlimit limit = file_size_limit_;
    limit.rlim_cur = bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

int HeadlessTest::status_of(const std::function<void()>& screen) {
    try {
        screen();
    } catch (const RunEnd& ended) {
        return ended.status;
    }
    ADD_FAILURE() << "the screen returned instead of ending the run";
    return -1;
}

} // namespace morvex::testing
