// Runs the built morvex-dict with arguments and collects its exit status and both outputs, and
// the temporary directory its files live in during a test.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace morvex::testing {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// `environment` holds "NAME=value" settings that replace or join the test's own environment.
ToolRun run_tool(const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {});

// Any command, its first word the program's path, with the tool's English messages: for the tool
// run through another program.
ToolRun run_command(const std::vector<std::string>& words);

// The settings under which the tool speaks Czech; none where the machine has no C.UTF-8 locale to
// point LANGUAGE from.
std::vector<std::string> czech_messages();

// The tool with its standard input read from a pipe, which `feed` writes on a thread of its own:
// a write fails with EPIPE once the tool has ended, so that a feed that never ends ends then.
ToolRun run_tool_fed(const std::vector<std::string>& args, const std::function<void(int)>& feed);

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

// A fresh directory for each test, removed with everything in it afterwards.
class ToolFilesTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(std::string_view name) const { return (directory / name).string(); }
    std::vector<std::string> file_names() const;

    std::filesystem::path directory;
};

} // namespace morvex::testing
