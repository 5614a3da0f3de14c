// The options, the messages' locale and catalogue, and the program's own place.
#include "app/command_line.hpp"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <libintl.h>
#include <unistd.h>

namespace morvex {

namespace {

// Turns the arguments into one request, prints the help or version text, and sets up the language
// of both. start_messages has to run before either text is printed, because gettext looks it up in
// the locale and domain chosen there. Both texts go out through print, whose result main returns
// as the exit status. beside_program serves the catalogue here and the starter dictionary in main.
constexpr const char* TEXT_DOMAIN = "morvex";

// The flush belongs to the test: stdout is buffered, so a full disk may show only when the bytes
// leave the buffer, after fputs has succeeded.
int print(const std::string& text) {
    // Cleared so that an older error is not reported as this one; a failure that sets no errno is
    // reported as EIO.
    errno = 0;
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "morvex: %s\n", std::strerror(errno != 0 ? errno : EIO));
    return 1;
}

} // namespace

Request request_of(int argc, const char* const* argv) {
    // Starts at 1 because argv[0] is the program's name. "--version --help" gives version, "--
    // --help" gives run.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        if (argument == "--help") return Request::help;
        if (argument == "--version") return Request::version;
    }
    return Request::run;
}

int print_help() {
    return print(
        ::gettext("Usage: morvex [--help | --version]\n"
                  "\n"
                  "A full-screen drill of the English irregular verbs for Czech learners, in a\n"
                  "terminal of at least 80 columns and 25 rows. The menu shows its keys; its help\n"
                  "page (N) and the manual (man morvex) tell the rest.\n"
                  "\n"
                  "Dictionaries are the files NAME.slv in the working directory. Enter alone at a\n"
                  "name prompt takes TuLo.slv there; where there is none, the screens that open a\n"
                  "dictionary take your own copy of the starter dictionary,\n"
                  "$XDG_DATA_HOME/morvex/TuLo.slv (~/.local/share/morvex/TuLo.slv), made on first\n"
                  "use.\n"
                  "\n"
                  "  --help     show this help and exit\n"
                  "  --version  show the version and exit\n"
                  "\n"
                  "Any other argument is ignored.\n"));
}

int print_version() {
    return print(std::string("morvex " MORVEX_VERSION "\n") +
                 ::gettext("Copyright (C) 2026 The morvex developers.\n"
                           "MIT licence: free to use, change and pass on, with no warranty.\n"));
}

// Only the categories that messages need: the screens' texts are code page 852 and their
// conversion never asks the locale.
void start_messages() {
    // gettext converts translations to the character set of LC_CTYPE; in the plain C locale
    // accented letters would be lost.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    const std::string catalogues = beside_program(MORVEX_LOCALE_FROM_PROGRAM);
    // With no known place, the C library's default catalogue folder stays in force.
    if (!catalogues.empty()) ::bindtextdomain(TEXT_DOMAIN, catalogues.c_str());
    ::textdomain(TEXT_DOMAIN);
}

std::string beside_program(std::string_view relative) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) return {};
    // The ".." parts are folded as text, so the target need not exist: /usr/bin/morvex with
    // "../share/x" gives /usr/share/x.
    return (program.parent_path() / relative).lexically_normal().string();
}

} // namespace morvex
