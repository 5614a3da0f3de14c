// The fixture of the headless tests: a fresh console on scripted keys and a tone recorder, a run
// started afresh, and a temporary directory for dictionaries as the working directory, removed
// afterwards together with any lowered file-size limit.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <vector>

#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"
#include "support/headless_backend.hpp"
#include "support/screen_readback.hpp"

namespace morvex::testing {

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& directory() const { return directory_; }
    // The name to type for a file of the directory: relative to it, so that a typed name stays on
    // the row of its prompt wherever the machine keeps its temporary files.
    std::string path(std::string_view name) const { return std::string(name); }
    void write_file(std::string_view name, std::string_view bytes) const;
    std::string file_bytes(std::string_view name) const;
    // Writes the entries as the dictionary `name`.slv in the temporary directory and returns the
    // name to type for it: path(name), without ".slv".
    std::string write_dictionary(std::string_view name,
                                 const std::vector<VerbEntry>& entries) const;
    std::string write_dictionary(std::string_view name, const std::vector<Forms>& entries) const;
    // Lowers the file-size limit for the rest of the test.
    void limit_file_size(rlim_t bytes);
    // Runs the screen to the end of the run and returns its exit status; fails when it returns.
    int status_of(const std::function<void()>& screen);

    HeadlessBackend keys;
    RecordingTone tones;

  private:
    std::string directory_;
    std::filesystem::path previous_directory_;
    rlimit file_size_limit_{};
    void (*previous_xfsz_handler_)(int) = nullptr;
};

} // namespace morvex::testing
