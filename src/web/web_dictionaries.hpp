// The page's import and download of dictionaries, exported to its script.
#pragma once

extern "C" {

// Stores the file at `source` as the dictionary `dictionary`: TSV text read as morvex-dict import
// reads it, or the records of a .slv file. A word list's reading is the content's choice where
// an option is -1 (or the separator 0), the learner's otherwise: `encoding` an Encoding's number,
// `separator` a character, `html` and `header` 0 or 1. Returns "" when it is stored, or the
// reasons it is refused, in Czech, one per line; nothing is written then. A file without entries
// is refused: the page has no way to ask for an empty dictionary, and a drill on one fails.
const char* morvex_import(const char* source, const char* dictionary, int is_tsv, int encoding,
                          int separator, int html, int header);

// Writes the dictionary's entries to `target` as the TSV text of morvex-dict export. Returns ""
// or the reason, in Czech.
const char* morvex_export_tsv(const char* dictionary, const char* target);
}
