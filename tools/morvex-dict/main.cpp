// morvex-dict's command line: the command word, its files, and the usage for anything else.
#include <iostream>
#include <string>
#include <vector>

#include "morvex-dict/commands.hpp"

namespace {

constexpr int USAGE_STATUS = 2;

constexpr const char* USAGE =
    "usage: morvex-dict export DICT.slv\n"
    "       morvex-dict import FILE.tsv DICT.slv\n"
    "       morvex-dict append FILE.tsv DICT.slv\n"
    "       morvex-dict check DICT.slv\n"
    "\n"
    "  export  print the dictionary as UTF-8 TSV: one line per entry, four fields split by\n"
    "          tabs (base form, Czech form, past simple, past participle)\n"
    "  import  create or replace the dictionary from such a file\n"
    "  append  add the entries of such a file behind the last entry of a dictionary\n"
    "  check   name the entries that would trouble a learner; exit status 1 if any\n"
    "\n"
    "A TSV file may start with a byte order mark and end its lines with CR LF; empty lines and\n"
    "lines starting with \"#\" are skipped. Every form holds at most 12 characters that code\n"
    "page 852 has, and may be empty. A file with any bad line changes nothing.\n";

int usage() {
    std::cerr << USAGE;
    return USAGE_STATUS;
}

} // namespace

int main(int argc, char** argv) {
    using namespace morvex::dict;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::string& command = args[0];
    if (command == "export" && args.size() == 2)
        return export_command(args[1], std::cout, std::cerr);
    if (command == "import" && args.size() == 3) return import_command(args[1], args[2], std::cerr);
    if (command == "append" && args.size() == 3) return append_command(args[1], args[2], std::cerr);
    if (command == "check" && args.size() == 2) return check_command(args[1], std::cout, std::cerr);
    return usage();
}
