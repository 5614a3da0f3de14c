// The page's import and download of dictionaries, exported to its script.
#pragma once

extern "C" {

// Stores the file at `source` as the dictionary `dictionary`: TSV text read as morvex-dict import
// reads it, or the records of a .slv file. Returns "" when it is stored, or the reasons it is
// refused, in Czech, one per line; nothing is written then.
const char* morvex_import(const char* source, const char* dictionary, int is_tsv);

// Writes the dictionary's entries to `target` as the TSV text of morvex-dict export. Returns ""
// or the reason, in Czech.
const char* morvex_export_tsv(const char* dictionary, const char* target);
}
