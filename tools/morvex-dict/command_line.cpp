// The words of the command line told apart: options with their values, the command, its names.
#include "morvex-dict/command_line.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "wordlist/messages.hpp"

namespace morvex::dict {

// The tool is the word-list layer's command line.
using namespace wordlist;

namespace {

// The commands an option belongs to.
enum Scope : unsigned {
    // One bit for each command, so that a set of commands is the OR of its bits and one AND tells
    // whether a command is in it. A new command needs the next free power of two, here 64.
    EXPORT = 1,
    IMPORT = 2,
    APPEND = 4,
    CHECK = 8,
    LINK = 16,
    RESULTS = 32,
    // The commands that read a word list: 2 | 4 = 6, which shares a bit with IMPORT and with
    // APPEND and none with the others.
    READING = IMPORT | APPEND,
    // Has to name a new command's bit too, or the command would refuse --quiet and --verbose. Help
    // and version are answered before the scope is tested.
    EVERY = EXPORT | IMPORT | APPEND | CHECK | LINK | RESULTS
};

// What the parser must know of an option before it knows the command: how it is spelled and
// whether the word after it belongs to it.
struct Option {
    std::string_view long_name;
    // 0 where the option has only its long name.
    char short_name;
    bool takes_value;
    unsigned scope;
};

// The size is written by hand: a row too many does not compile, and a row too few leaves an option
// with an empty long name, which "--=x" would match. Each option but help and version also needs
// its branch in apply(), for one without a branch is accepted and does nothing.
constexpr std::array<Option, 18> OPTIONS = {{
    {"help", 'h', false, EVERY},
    {"version", 0, false, EVERY},
    {"quiet", 'q', false, EVERY},
    {"verbose", 'v', false, EVERY},
    {"output", 'o', true, EXPORT},
    {"encoding", 'e', true, READING},
    {"separator", 's', true, READING},
    {"html", 0, false, READING},
    {"no-html", 0, false, READING},
    {"header", 0, false, READING},
    {"no-header", 0, false, READING},
    {"allow-empty", 0, false, IMPORT},
    {"site", 0, true, LINK},
    {"qr", 0, false, LINK},
    {"assignment", 0, false, LINK},
    {"key", 0, true, RESULTS},
    {"list", 0, true, RESULTS},
    {"csv", 0, false, RESULTS},
}};

// What parse_command_line holds a command to: the scope bit its options must share, and how many
// names must follow it.
struct CommandShape {
    std::string_view name;
    unsigned scope;
    std::size_t names;       // 0: one or more
    // Goes through tr() where the error is reported, not here in the table.
    const char* wrong_count; // the message for another number of names
};

const std::array<CommandShape, 6> COMMANDS = {{
    {"export", EXPORT, 1, untranslated("export takes one dictionary")},
    {"import", IMPORT, 2, untranslated("import takes a word list and a dictionary")},
    {"append", APPEND, 2, untranslated("append takes a word list and a dictionary")},
    {"check", CHECK, 1, untranslated("check takes one dictionary")},
    {"link", LINK, 1, untranslated("link takes one dictionary")},
    {"results", RESULTS, 0, untranslated("results takes result links or files of them")},
}};

// Names match whole: "--out" is not taken for "--output", and a short option is exactly two
// characters, so "-qv" and "-oFILE" are unknown. The caller has already cut "=value" off a long
// option but not off a short one, so "-o=x" is unknown as well. The pointer leads into OPTIONS and
// stays valid; it is null when nothing matches.
const Option* option_named(std::string_view word) {
    for (const Option& option : OPTIONS) {
        if (word.starts_with("--") ? word.substr(2) == option.long_name
                                   : word.size() == 2 && word[1] == option.short_name)
            return &option;
    }
    return nullptr;
}

// Takes the line by value, so what was parsed before the error stays in the result beside the
// message.
CommandLine usage_error(CommandLine line, std::string error) {
    line.action = CommandLine::Action::usage_error;
    line.error = std::move(error);
    return line;
}

// An option as found in the first pass, kept until the command is known. The word is what was
// typed, without "=value", so that a message about "-o" says "-o" and not "--output".
struct GivenOption {
    const Option* option;
    std::string word;
    std::string value;
};

// Applies the option's value, or says what is wrong with it.
std::optional<std::string> apply(const GivenOption& given, CommandLine& line) {
    // The long name stands for both spellings, so "-q" and "--quiet" end in the same branch.
    const std::string_view name = given.option->long_name;
    ReadOptions& reading = line.import.reading;
    // Options come here in the order given, so the later of two that set the same field wins: "-q
    // -v" is verbose, and "--html --no-html" reads plain text. Only --key and --list gather their
    // values.
    if (name == "quiet")
        line.verbosity = Verbosity::quiet;
    else if (name == "verbose")
        line.verbosity = Verbosity::verbose;
    else if (name == "output")
        line.output = given.value;
    else if (name == "html" || name == "no-html")
        reading.html = name == "html";
    else if (name == "header" || name == "no-header")
        reading.header = name == "header";
    else if (name == "allow-empty")
        line.import.allow_empty = true;
    else if (name == "site")
        line.link.site = given.value;
    else if (name == "qr")
        line.link.qr = true;
    else if (name == "assignment")
        line.link.assignment = true;
    else if (name == "key")
        line.results.keys.push_back(given.value);
    else if (name == "list")
        line.results.lists.push_back(given.value);
    else if (name == "csv")
        line.results.csv = true;
    else if (name == "encoding") {
        // Stored before it is tested: an unknown name leaves the field unset, but the caller then
        // returns a usage error.
        reading.encoding = encoding_named(given.value);
        if (!reading.encoding)
            return fill(tr("unknown encoding {1}: name one of {2}"),
                        {quoted(given.value), encoding_choices()});
    } else if (name == "separator") {
        reading.separator = separator_named(given.value);
        if (!reading.separator)
            return fill(tr("unknown separator {1}: name tab, semicolon or comma"),
                        {quoted(given.value)});
    }
    return std::nullopt;
}

} // namespace

// Works in two passes. The first sorts the arguments into words and options; the second applies
// the options, once the first word has named the command, because options may stand before it and
// their scope depends on it. The arguments must not include the program's own name, which would be
// taken for the command.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    std::vector<std::string> words;
    std::vector<GivenOption> given;
    bool help = false, version = false, only_names = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A lone "-" counts as a name, and so does an empty argument, which is refused further
        // down.
        if (only_names || word == "-" || !word.starts_with('-')) {
            words.push_back(word);
            continue;
        }
        // Only the first "--" ends the options; a second one is a name, since the test above
        // catches it first.
        if (word == "--") {
            only_names = true;
            continue;
        }
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        const std::string bare = word.substr(0, equals);
        const Option* option = option_named(bare);
        // Returns at once, so an unknown option is an error even beside --help.
        if (option == nullptr)
            return usage_error(line, fill(tr("unknown option {1}"), {quoted(bare)}));
        GivenOption one{option, bare, {}};
        if (option->takes_value) {
            // "--output=" counts as given, with an empty value; export_command then writes to
            // standard output as if there were no option.
            if (equals != std::string::npos) {
                one.value = word.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is the value whatever it looks like: "-o --csv" sets the
                // output to "--csv". The increment keeps the loop from reading it again.
                one.value = args[++i];
            } else {
                return usage_error(line, fill(tr("the option {1} needs a value"), {quoted(bare)}));
            }
        } else if (equals != std::string::npos) {
            return usage_error(line, fill(tr("the option {1} takes no value"), {quoted(bare)}));
        }
        help = help || option->long_name == "help";
        version = version || option->long_name == "version";
        given.push_back(std::move(one));
    }
    // Asked before the command is looked up or any option applied, so "--help" answers even beside
    // an unknown command or a wrong encoding name. Help wins over version when both are given.
    if (help || (!words.empty() && words[0] == "help")) {
        line.action = CommandLine::Action::help;
        return line;
    }
    if (version) {
        line.action = CommandLine::Action::version;
        return line;
    }
    if (words.empty()) return usage_error(line, tr("no command given"));
    line.command = words[0];
    const CommandShape* shape = nullptr;
    for (const CommandShape& command : COMMANDS)
        if (command.name == line.command) shape = &command;
    if (shape == nullptr)
        return usage_error(line, fill(tr("unknown command {1}"), {quoted(line.command)}));
    for (const GivenOption& one : given) {
        // With export, --csv gives 32 & 1 = 0 and is refused; with append, --encoding gives 6 & 4
        // = 4 and passes.
        if ((one.option->scope & shape->scope) == 0)
            return usage_error(
                line, fill(tr("{1} takes no option {2}"), {line.command, quoted(one.word)}));
        if (std::optional<std::string> wrong = apply(one, line)) return usage_error(line, *wrong);
    }
    // The words are known not to be empty here, so begin() + 1 is a valid iterator; a command
    // alone gives no names.
    line.names.assign(words.begin() + 1, words.end());
    if (shape->names == 0 ? line.names.empty() : line.names.size() != shape->names)
        return usage_error(line, tr(shape->wrong_count));
    // dictionary_path would turn an empty name into ".slv", a file nobody asked for. A quoted
    // shell variable that is unset arrives as such a name.
    for (const std::string& name : line.names)
        if (name.empty()) return usage_error(line, tr("an empty name names no file"));
    // Set last, when every check has passed; until then the action keeps its default, usage_error.
    line.action = CommandLine::Action::run;
    return line;
}

// Written by hand, not built from OPTIONS and COMMANDS: an option or command changed there must be
// changed here as well, and so must the limits it quotes.
std::string usage_text() {
    return tr("usage: morvex-dict export [-o FILE] DICT\n"
              "       morvex-dict import [READING] [--allow-empty] FILE DICT\n"
              "       morvex-dict append [READING] FILE DICT\n"
              "       morvex-dict check DICT\n"
              "       morvex-dict link [--site URL] [--qr] [--assignment] DICT\n"
              "       morvex-dict results [--key KEY]... [--list DICT]... [--csv] LINK|FILE...\n"
              "       morvex-dict --help | --version\n"
              "\n"
              "  export  print the dictionary as UTF-8 TSV: one line per entry, four\n"
              "          fields split by tabs (base form, Czech form, past simple,\n"
              "          past participle)\n"
              "  import  create or replace the dictionary from a word list\n"
              "  append  add the entries of a word list after the dictionary's last entry\n"
              "  check   name the entries that would trouble a learner; exit status 1\n"
              "          if any\n"
              "  link    print the link that hands the dictionary to a class: opened in\n"
              "          morvex's page it offers to add the dictionary; import and\n"
              "          append take it in place of a FILE\n"
              "  results read the pupils' result links, given or one a line in files:\n"
              "          one table, and per verb how many pupils missed it; exit\n"
              "          status 1 if any result is refused\n"
              "\n"
              "DICT names a dictionary as morvex does: \".slv\" is appended when the name\n"
              "lacks it. A word list is TSV or CSV text in UTF-8, UTF-16 with a byte order\n"
              "mark, Windows-1250 or ISO-8859-2, its fields split by tabs, semicolons or\n"
              "commas and quoted as spreadsheets quote them. A first row of column names\n"
              "and the header lines of a flashcard program's export are skipped. Every\n"
              "form holds at most 12 characters that code page 852 has, and may be empty.\n"
              "A word list is at most 131070 lines of at most 65536 bytes, 64 MiB in all,\n"
              "and one with any bad line changes nothing. A dictionary holds at most\n"
              "65535 entries.\n"
              "\n"
              "Options:\n"
              "  -o, --output FILE       export: write FILE, replacing it whole, instead\n"
              "                          of the standard output\n"
              "  -e, --encoding NAME     READING: read the word list as utf-8, utf-16,\n"
              "                          utf-16le, utf-16be, windows-1250 or iso-8859-2\n"
              "  -s, --separator NAME    READING: split the fields by tab, semicolon or\n"
              "                          comma\n"
              "      --html, --no-html   READING: read the fields as HTML, or as plain text\n"
              "      --header            READING: take the first row for column names\n"
              "      --no-header         READING: take the first row for an entry\n"
              "      --allow-empty       import: let a word list without entries empty a\n"
              "                          dictionary\n"
              "      --site URL          link: the address the class opens morvex at\n"
              "                          (else $MORVEX_SITE)\n"
              "      --qr                link: draw the link's QR code below it\n"
              "      --assignment        link: make the list an assignment, whose pupils'\n"
              "                          results carry a MAC of its new random key; the\n"
              "                          key is kept beside the dictionary, in DICT.ukol\n"
              "      --key KEY           results: an assignment's key; a result whose MAC\n"
              "                          holds for none of the keys is refused\n"
              "      --list DICT         results: the teacher's dictionary, which names the\n"
              "                          verbs missed and refuses results of another list;\n"
              "                          the keys of its assignments are taken from DICT.ukol\n"
              "      --csv               results: print CSV for Czech Excel (UTF-8 with a\n"
              "                          byte order mark, semicolons)\n"
              "  -q, --quiet             say nothing but what is wrong\n"
              "  -v, --verbose           say also how the word list was read\n"
              "  -h, --help              print this help\n"
              "      --version           print the version\n"
              "\n"
              "Without READING options the tool chooses as the word list's content shows,\n"
              "and says what it chose when that is not UTF-8 text split by tabs.\n");
}

} // namespace morvex::dict
