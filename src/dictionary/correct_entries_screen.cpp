// Correcting entries: the chosen entry shown in a one-row table, four new forms, the entry
// written back in place and the dictionary listed again, pass after pass.
#include "dictionary/correct_entries_screen.hpp"

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"
#include "dictionary/dictionary_listing.hpp"
#include "dictionary/form_prompt.hpp"
#include "dictionary/listing_table.hpp"

namespace morvex {

namespace {

// An empty line keeps the form as it was read.
void read_new_form(VerbForm form, std::string_view prompt) {
    read_form_text(form, prompt);
    const std::string& line = run.form_text[form_index(form)];
    if (!line.empty()) entry_buffer.store_field(form, line);
}

} // namespace

void CorrectEntriesScreen() {
    DictionaryListing();
    for (;;) {
        set_colour(WHITE);
        write_text("Zadej pořadí slovíčka, které chceš opravit : "_cp852);
        set_colour(YELLOW);
        run.entry_number = read_number();
        // Entry 0 wraps to record 65535, which the read then finds missing.
        const auto record = static_cast<std::uint16_t>(run.entry_number - 1);
        dictionary_file.seek_entry(record);
        dictionary_file.read_entry(entry_buffer);
        set_colour(WHITE);
        dictionary_file.seek_entry(record);
        write_text("Původní hodnoty slovíčka č."_cp852);
        set_colour(YELLOW);
        write_number(run.entry_number);
        end_line();
        DictionaryTableHeader();
        ListingRow();
        write_bottom_border();

        dictionary_file.seek_entry(record);
        read_new_form(VerbForm::base_form, "Zadej nový zakladní tvar (Enter - beze zmen) : "_cp852);
        read_new_form(VerbForm::czech_form, "Zadej nový český tvar (Enter - beze zmen) : "_cp852);
        read_new_form(VerbForm::past_simple, "Zadej nový minulý čas (Enter - beze zmen) : "_cp852);
        read_new_form(VerbForm::past_participle,
                      "Zadej nový předminulý čas (Enter - beze zmen) : "_cp852);
        dictionary_file.write_entry(entry_buffer);
        dictionary_file.close_dictionary();

        relist_dictionary("Výpis ze slovníku"_cp852);

        write_text("Pokračovat v opravování (a/n) ?"_cp852);
        end_line();
        const std::uint8_t key = read_key();
        if (key == 'n' || key == 'N') return;
    }
}

} // namespace morvex
