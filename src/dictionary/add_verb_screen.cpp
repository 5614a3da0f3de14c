// Adding a verb: four forms typed below the listing, one record appended, the dictionary listed
// again.
#include "dictionary/add_verb_screen.hpp"

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"
#include "dictionary/dictionary_listing.hpp"
#include "dictionary/form_prompt.hpp"
#include "dictionary/listing_table.hpp"

namespace morvex {

void AddVerbScreen() {
    DictionaryListing();
    read_form_text(VerbForm::base_form, "Zadej nový základní tvar : "_cp852);
    read_form_text(VerbForm::czech_form, "Zadej nový český tvar : "_cp852);
    read_form_text(VerbForm::past_simple, "Zadej nový minulý čas : "_cp852);
    read_form_text(VerbForm::past_participle, "Zadej nový predminulý čas : "_cp852);
    for (VerbForm form : VERB_FORMS)
        entry_buffer.store_field(form, run.form_text[form_index(form)]);
    // Behind the last entry, where the listing left the file unless another copy of the program
    // added a verb meanwhile.
    dictionary_file.append_entry(entry_buffer);
    dictionary_file.close_dictionary();

    relist_dictionary("Výpis ze slovniku"_cp852);
}

} // namespace morvex
