// The commands of morvex-dict; each returns its exit status: 0 done, 1 refused or failed.
#pragma once

#include <iosfwd>
#include <string>

namespace morvex::dict {

// The dictionary's entries as UTF-8 TSV lines on `out`.
int export_command(const std::string& dictionary, std::ostream& out, std::ostream& err);

// Replaces the dictionary, or creates it, from a TSV file whose every line is valid.
int import_command(const std::string& tsv, const std::string& dictionary, std::ostream& err);

// Adds the entries of a TSV file whose every line is valid behind an existing dictionary's last.
int append_command(const std::string& tsv, const std::string& dictionary, std::ostream& err);

// Lists on `out` what would trouble a learner; 1 when there is anything.
int check_command(const std::string& dictionary, std::ostream& out, std::ostream& err);

} // namespace morvex::dict
