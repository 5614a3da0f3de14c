// morvex-dict's command line: a command word, its files, and options before or after them, as
// command-line tools take them.
#pragma once

#include <string>
#include <vector>

#include "morvex-dict/commands.hpp"

namespace morvex::dict {

struct CommandLine {
    enum class Action { run, help, version, usage_error };
    Action action = Action::usage_error;
    std::string command;
    std::vector<std::string> names;
    std::string output;
    ImportOptions import;
    LinkOptions link;
    ResultsOptions results;
    Verbosity verbosity = Verbosity::normal;
    // What is wrong with the command line, for a usage error.
    std::string error;
};

CommandLine parse_command_line(const std::vector<std::string>& args);

// The help text, in the user's language.
std::string usage_text();

} // namespace morvex::dict
