// morvex-dict's entry: the messages' language, the command line, and the command it names.
#include <iostream>
#include <string>
#include <vector>

#include "morvex-dict/command_line.hpp"
#include "morvex-dict/commands.hpp"
#include "wordlist/messages.hpp"

namespace {

constexpr int DONE = 0;
constexpr int FAILED = 1;
// Differs from FAILED, so that a script can tell a mistyped command line from output that could
// not be written.
constexpr int USAGE_STATUS = 2;

// Buffered text may meet a full disk or a closed pipe only when it is flushed, so the stream's
// state is tested after the flush, not before.
int printed(std::ostream& out) {
    out.flush();
    return out ? DONE : FAILED;
}

} // namespace

int main(int argc, char** argv) {
    using namespace morvex::dict;
    using namespace morvex::wordlist;
    // Comes before the parsing and the usage text, so that the texts looked up from here on find
    // their catalogue.
    start_messages(MORVEX_LOCALE_DIR);
    const CommandLine line = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::help:
        std::cout << usage_text();
        return printed(std::cout);
    case CommandLine::Action::version:
        std::cout << "morvex-dict (morvex) " MORVEX_VERSION "\n";
        return printed(std::cout);
    case CommandLine::Action::usage_error:
        std::cerr << "morvex-dict: " << line.error << '\n'
                  << tr("Try \"morvex-dict --help\" for the usage.") << '\n';
        return USAGE_STATUS;
    case CommandLine::Action::run:
        break;
    }
    const Reporter report{std::cerr, line.verbosity};
    // The names are indexed without a check of their number, so a line whose action is `run` must
    // already hold as many as its command takes: two for import and append.
    if (line.command == "export")
        return export_command(line.names[0], line.output, std::cout, report);
    if (line.command == "import")
        return import_command(line.names[0], line.names[1], line.import, report);
    if (line.command == "append")
        return append_command(line.names[0], line.names[1], line.import.reading, report);
    if (line.command == "link") return link_command(line.names[0], line.link, std::cout, report);
    if (line.command == "results")
        return results_command(line.names, line.results, std::cout, report);
    // Whatever command name matched nothing above ends here, so a new command needs its branch
    // before this line.
    return check_command(line.names[0], std::cout, report);
}
