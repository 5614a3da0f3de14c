// The commands of morvex-dict; each returns its exit status: 0 done, 1 refused or failed.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "wordlist/tsv_text.hpp"

namespace morvex::dict {

enum class Verbosity { quiet, normal, verbose };

// Where the commands say what they did and what is wrong, and how much of the first they say.
struct Reporter {
    std::ostream& err;
    Verbosity verbosity = Verbosity::normal;
};

struct ImportOptions {
    wordlist::ReadOptions reading;
    // A word list without entries may empty an existing dictionary.
    bool allow_empty = false;
};

// The file a dictionary name stands for: ".slv" is appended when the name lacks it, so that a
// name the program finds from what the learner types ("TuLo") and the file's own name
// ("TuLo.slv") both name the same file.
std::string dictionary_path(std::string_view name);

// The dictionary's entries as UTF-8 TSV lines on `out`, or in the file `output` when it is not
// empty, written beside it and renamed over it so that a failed export leaves it as it was.
int export_command(const std::string& dictionary, const std::string& output, std::ostream& out,
                   const Reporter& report);

// Replaces the dictionary, or creates it, from a word list whose every line is valid: a file, or
// a link in its place.
int import_command(const std::string& tsv, const std::string& dictionary,
                   const ImportOptions& options, const Reporter& report);

// Adds the entries of a word list whose every line is valid behind an existing dictionary's last.
int append_command(const std::string& tsv, const std::string& dictionary,
                   const wordlist::ReadOptions& reading, const Reporter& report);

struct LinkOptions {
    // The address the class opens morvex at; empty for $MORVEX_SITE or a placeholder.
    std::string site;
    bool qr = false;
    // The list made an assignment: the link carries a new key, kept beside the dictionary.
    bool assignment = false;
};

// The address that hands the dictionary over on `out`, and with `qr` its QR code below it.
int link_command(const std::string& dictionary, const LinkOptions& options, std::ostream& out,
                 const Reporter& report);

struct ResultsOptions {
    // The assignments' keys, base32 as the teacher's link carries them.
    std::vector<std::string> keys;
    // The teacher's dictionaries, which name the verbs missed and tell another list apart; the
    // keys kept beside them are taken too.
    std::vector<std::string> lists;
    bool csv = false;
};

// The table of the pupils' results on `out`, from result links given or read from files, one a
// line: as aligned text, or with `csv` as CSV for Czech Excel; 1 when any result is refused.
int results_command(const std::vector<std::string>& sources, const ResultsOptions& options,
                    std::ostream& out, const Reporter& report);

// Lists on `out` what would trouble a learner; 1 when there is anything.
int check_command(const std::string& dictionary, std::ostream& out, const Reporter& report);

} // namespace morvex::dict
