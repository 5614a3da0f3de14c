// The listing screen: the name prompt, the table with its own header, and the closing lines.
#include "dictionary/dictionary_listing.hpp"

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"
#include "dictionary/listing_table.hpp"
#include "dictionary/name_prompt.hpp"

namespace morvex {

void DictionaryListing() {
    write_listing_title("Výpis ze slovníku"_cp852);
    ask_existing_dictionary_name("Zadej název slovníku, ze ktereho chceš výpis ("_cp852, WHITE);
    dictionary_file.open_existing(run.dictionary_path);
    write_table_header(LISTING_HEADINGS);
    list_entry_rows();
    ListingFooter();
}

} // namespace morvex
