// Creating a dictionary: the name, the count, the four forms of each verb, the final count.
#include "dictionary/create_dictionary_screen.hpp"

#include <string>

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"
#include "dictionary/name_prompt.hpp"

namespace morvex {

namespace {

// Typed straight into the buffer's field, whose bytes behind a shorter text stay as they were.
void read_field(VerbForm form) {
    set_colour(form_colour(form));
    std::string line;
    read_line(line, FIELD_TEXT_SIZE);
    entry_buffer.store_field(form, line);
}

void type_entry() {
    end_line();
    set_colour(YELLOW);
    write_number(run.entry_number, 2);
    write_char('.');
    set_colour(WHITE);
    write_text(" Zadej zakladni tvar : ");
    read_field(VerbForm::base_form);
    set_colour(WHITE);
    write_text("    Zadej český tvar : "_cp852);
    read_field(VerbForm::czech_form);
    set_colour(WHITE);
    write_text("    Zadej minulý čas : "_cp852);
    read_field(VerbForm::past_simple);
    set_colour(WHITE);
    write_text("    Zadej předpřítomný čas : "_cp852);
    read_field(VerbForm::past_participle);
    set_colour(WHITE);
    dictionary_file.write_entry(entry_buffer);
}

} // namespace

void CreateDictionaryScreen() {
    clear_screen();
    end_line();
    set_colour(LIGHT_GREEN);
    write_text("                          Vytváření noveho slovníku"_cp852);
    end_line();
    end_line();
    ask_dictionary_name("Zadej název slovníku, který chceš vytvořit ("_cp852, LIGHT_RED);
    dictionary_file.create_empty(run.dictionary_path);

    set_colour(WHITE);
    end_line();
    write_text("Zadej počet nepravidelných sloves : "_cp852);
    set_colour(YELLOW);
    const std::uint16_t requested_count = read_number();
    if (requested_count != 0) {
        // Counted so that 65535 entries end without the counter wrapping.
        for (run.entry_number = 1;; ++run.entry_number) {
            type_entry();
            if (run.entry_number == requested_count) break;
        }
    }

    end_line();
    set_colour(BROWN);
    write_text("Počet slovíček ve slovníku : "_cp852);
    set_colour(YELLOW);
    write_number(dictionary_file.entry_count());
    end_line();
    wait_line();
    dictionary_file.close_dictionary();
    set_colour(WHITE);
}

} // namespace morvex
