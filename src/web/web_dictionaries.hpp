// The page's import and download of dictionaries, exported to its script. The bytes go both ways
// through the program's memory (page_exchange.hpp); the page stores them as it sees fit.
#pragma once

extern "C" {

// The `size` bytes of input as a dictionary's records: TSV text read as morvex-dict import reads
// it (`is_tsv` 1), or the records of a .slv file (0). `options` names the reading as
// import_options.hpp has it, the content choosing what it leaves out. Returns "" with the records
// in the output, or the reasons it is refused, in Czech, one per line. A file without entries is
// refused: the page has no way to ask for an empty dictionary, and a drill on one fails.
const char* morvex_import(int size, int is_tsv, const char* options);

// The dictionary file at the path as the TSV text of morvex-dict export, in the output. Returns ""
// or the reason, in Czech.
const char* morvex_export_tsv(const char* dictionary);
}
