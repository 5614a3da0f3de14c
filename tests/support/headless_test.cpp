// The headless fixture's set-up and its undoing, and its files.
#include "support/headless_test.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/shared/run_state.hpp"

namespace morvex::testing {

void HeadlessTest::SetUp() {
    attach_console(keys, tones);
    reset_run();
    // A short directory keeps a typed path on the row of the prompt it answers.
    char pattern[] = "/tmp/mvXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ::getrlimit(RLIMIT_FSIZE, &file_size_limit_);
    // A write beyond a lowered limit is to fail with EFBIG, not to end the test process.
    previous_xfsz_handler_ = std::signal(SIGXFSZ, SIG_IGN);
}

void HeadlessTest::TearDown() {
    // A run stopped inside a screen leaves the dictionary open.
    reset_run();
    ::setrlimit(RLIMIT_FSIZE, &file_size_limit_);
    std::signal(SIGXFSZ, previous_xfsz_handler_);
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
    return morvex::testing::write_dictionary(directory_, name, entries);
}

std::string HeadlessTest::write_dictionary(std::string_view name,
                                           const std::vector<Forms>& entries) const {
    return morvex::testing::write_dictionary(directory_, name, entries);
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
