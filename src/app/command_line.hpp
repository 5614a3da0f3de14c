// What the program does before any screen: the two options every command-line program answers,
// its messages in the user's language, and the files installed beside it.
#pragma once

#include <string>
#include <string_view>

namespace morvex {

enum class Request { run, help, version };

// The first of --help and --version among the arguments; every other argument is ignored, as
// are all behind "--".
Request request_of(int argc, const char* const* argv);

// Both print on standard output and give the exit status: 0, or 1 when the text could not be
// written (a closed or full output), which is then said on standard error.
int print_help();
int print_version();

// Takes the user's locale for the messages printed outside the screens and finds the program's
// catalogue in the installation it runs from.
void start_messages();

// The file at `relative` from the folder the running program is in; empty when the program's own
// place is not known.
std::string beside_program(std::string_view relative);

} // namespace morvex
