// The top of both drill tables: border, English and Czech titles in the form colours, separator.
#include "drill/drill_table.hpp"

#include <array>

#include "console/console.hpp"
#include "dictionary/file/verb_entry.hpp"

namespace morvex {

namespace {

constexpr std::string_view TOP_BORDER =
    "     ╔═══════════════╦═══════════════╦═══════════════╦═══════════════╗"_cp852;
constexpr std::string_view SEPARATOR =
    "     ╠═══════════════╬═══════════════╬═══════════════╬═══════════════╣"_cp852;

// The first title is one column short: the row opening already covers column 7.
constexpr std::array<std::string_view, 4> ENGLISH_TITLES = {
    "  Base form   ", "     česky     "_cp852, "  past simple  ", "past participle"};
constexpr std::array<std::string_view, 4> CZECH_TITLES = {
    "Základní tvar "_cp852, "     česky     "_cp852, "  minulý čas   "_cp852,
    "předminulý čas "_cp852};

void write_title_row(const std::array<std::string_view, 4>& titles, std::uint8_t frame_colour) {
    write_text(TABLE_ROW_OPENING);
    for (VerbForm form : VERB_FORMS) {
        set_colour(form_colour(form));
        write_text(titles[form_index(form)]);
        set_colour(frame_colour);
        write_text("║"_cp852);
    }
    end_line();
}

} // namespace

void write_table_head(std::uint8_t frame_colour) {
    set_colour(frame_colour);
    write_text(TOP_BORDER);
    end_line();
    write_title_row(ENGLISH_TITLES, frame_colour);
    write_title_row(CZECH_TITLES, frame_colour);
    write_text(SEPARATOR);
    end_line();
}

} // namespace morvex
