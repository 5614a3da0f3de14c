// The pieces of a dictionary table, written through the console in the listing's colours.
#include "dictionary/listing_table.hpp"

#include <algorithm>

#include "run/run_state.hpp"
#include "console/console.hpp"

namespace morvex {

namespace {

constexpr std::uint8_t FRAME_COLOUR = WHITE;
constexpr std::uint8_t NUMBER_COLOUR = YELLOW;
constexpr std::uint8_t TITLE_COLOUR = LIGHT_GREEN;
constexpr std::uint8_t PAUSE_NOTICE_COLOUR = BLINK + LIGHT_RED;
constexpr std::uint8_t ENTER_PROMPT_COLOUR = BLINK + LIGHT_GREEN;

// The runs between the joints fix the inner widths that every heading and row must fill: 8, 14,
// 14, 14 and 15 characters. A change to one of them has to be made in all three borders, the
// headings, the cells and the pause line.
constexpr std::string_view TOP_BORDER =
    "  ╔════════╦══════════════╦══════════════╦══════════════╦═══════════════╗"_cp852;
constexpr std::string_view SEPARATOR =
    "  ╠════════╬══════════════╬══════════════╬══════════════╬═══════════════╣"_cp852;
constexpr std::string_view BOTTOM_BORDER =
    "  ╚════════╩══════════════╩══════════════╩══════════════╩═══════════════╝"_cp852;
constexpr std::string_view FRAME_BAR = "║"_cp852;

// The frame in front of a form's cell, then the form right-justified in its width.
void write_form_cell(VerbForm form, int width) {
    // The blank on each side of the text counts towards the column: a width of 12 fills 14
    // characters, and the last column's 13 fills 15.
    write_in(FRAME_COLOUR, " ║ "_cp852);
    set_colour(form_colour(form));
    write_stored_text(entry_buffer.field(form), width);
}

// Row 220 gives true and row 240 false, so a longer listing runs on to its end without another
// stop.
bool is_pause_row(std::uint16_t row) {
    return std::find(PAUSE_ROWS.begin(), PAUSE_ROWS.end(), row) != PAUSE_ROWS.end();
}

} // namespace

void write_listing_title(std::string_view title) {
    set_colour(TITLE_COLOUR);
    clear_screen();
    end_line();
    write_text("                             ");
    write_text(title);
    end_line();
    end_line();
}

void write_table_header(const TableHeadings& headings) {
    write_in(FRAME_COLOUR, TOP_BORDER);
    end_line();
    write_text("  ║ "_cp852);
    write_in(NUMBER_COLOUR, headings.order);
    set_colour(FRAME_COLOUR);
    // In code page 852 the bar is a single byte, so its first element is the whole character.
    write_char(static_cast<std::uint8_t>(FRAME_BAR[0]));
    write_in(form_colour(VerbForm::base_form), "   Base form  ");
    write_in(FRAME_COLOUR, FRAME_BAR);
    write_in(form_colour(VerbForm::czech_form), headings.czech);
    write_in(FRAME_COLOUR, FRAME_BAR);
    write_in(form_colour(VerbForm::past_simple), " past simple  ");
    write_in(FRAME_COLOUR, FRAME_BAR);
    write_in(form_colour(VerbForm::past_participle), "past participle");
    write_in(FRAME_COLOUR, FRAME_BAR);
    end_line();
    write_text(SEPARATOR);
    end_line();
}

void write_bottom_border() {
    write_in(FRAME_COLOUR, BOTTOM_BORDER);
    end_line();
}

// The read comes first because the cells take their text from the shared entry_buffer, which each
// row overwrites, and because the number shown is the file's own position after the read, not
// run.entry_number.
void ListingRow() {
    dictionary_file.read_entry(entry_buffer);
    write_in(FRAME_COLOUR, "  ║  "_cp852);
    set_colour(NUMBER_COLOUR);
    write_number(dictionary_file.entry_position(), 3);
    write_text(". ");
    write_form_cell(VerbForm::base_form, 12);
    write_form_cell(VerbForm::czech_form, 12);
    write_form_cell(VerbForm::past_simple, 12);
    write_form_cell(VerbForm::past_participle, 13);
    write_in(FRAME_COLOUR, " ║"_cp852);
    end_line();
}

// The 21 characters of the notice stand in for the end of the third column, the joint and the
// start of the fourth: 1 + 21 + 7 makes the 29 that the bottom border has there.
void ListingPause() {
    write_in(FRAME_COLOUR, "  ╚════════╩══════════════╩═"_cp852);
    write_in(PAUSE_NOTICE_COLOUR, "  Výpis  pozastaven  "_cp852);
    write_in(FRAME_COLOUR, "═══════╩═══════════════╝"_cp852);
    end_line();
    read_key();
    DictionaryTableHeader();
}

void DictionaryTableHeader() {
    write_table_header(PAUSE_HEADINGS);
}

void ListingFooter() {
    write_bottom_border();
    write_in(ENTER_PROMPT_COLOUR, "                             stiskni ENTER");
    end_line();
    wait_line();
    set_colour(FRAME_COLOUR);
}

void list_entry_rows() {
    const std::uint16_t count = dictionary_file.entry_count();
    if (count == 0) return;
    // Counted so that a dictionary of 65535 entries ends without the counter wrapping.
    for (run.entry_number = 1;; ++run.entry_number) {
        ListingRow();
        // The pause is tested before the end, so a dictionary of exactly 20 entries still stops
        // after row 20 and draws a new header before the footer closes the table.
        if (is_pause_row(run.entry_number)) ListingPause();
        if (run.entry_number == count) break;
    }
}

void relist_dictionary(std::string_view title) {
    write_listing_title(title);
    set_colour(FRAME_COLOUR);
    // Opening has to come before the rows, which take their count and entries from
    // dictionary_file.
    dictionary_file.open_existing(run.dictionary_path);
    write_table_header(RELISTING_HEADINGS);
    list_entry_rows();
    ListingFooter();
}

} // namespace morvex
