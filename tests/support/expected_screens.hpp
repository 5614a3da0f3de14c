// The program's screens as the tests expect them, written once for the headless tests and the
// ones on a real terminal: whole rows as UTF-8 padded to 80 columns, and the prompts that typed
// text follows. Defined here, not in a source file of their own, so that a test's constants made
// from them are initialised after them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file/verb_entry.hpp"
#include "support/dictionary_entries.hpp"

namespace morvex::testing {

// The text followed by blanks up to column 80, one column per character.
inline std::string padded(std::string_view utf8) {
    std::size_t cells = 0;
    for (unsigned char byte : utf8) cells += (byte & 0xC0) != 0x80;
    return std::string(utf8) + std::string(cells < 80 ? 80 - cells : 0, ' ');
}
inline const std::string BLANK_ROW = padded("");

// The banner's caption and zigzag on rows 8 and 9; the logo above them is free in its shapes.
inline const std::string BANNER_CAPTION_ROW = padded("                        M O R V E X");
inline const std::string BANNER_ZIGZAG_ROW =
    padded("                      /\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/");

// The menu's rows 11 to 23 as first drawn, with the sound on, each with its hotkey's column.
struct MenuRow {
    int row;
    std::string text;
    int hotkey_column;
};
inline const std::array<MenuRow, 13> MENU_ROWS = {{
    {11, padded("Nápověda"), 1},
    {12, padded("Vypnout zvuk ?"), 2},
    {13, padded("Změny slovníku : Vytvoření slovníku"), 18},
    {14, padded("                 Výpis slovníku"), 22},
    {15, padded("                 Opravy slovníku"), 18},
    {16, padded("                 Přidaní slovesa"), 18},
    {17, padded("Zkouseni (zobrazit) : Base form - základní tvar"), 23},
    {18, padded("                      Ceský tvar"), 23},
    {19, padded("                      Past simple - minulý čas"), 29},
    {20, padded("                      Past participle - předpřítomný čas"), 31},
    {21, padded("                      Různé"), 23},
    {22, padded("Vyhodnocení vaší úspešnosti při zkoušení"), 3},
    {23, padded("Konec"), 1},
}};
// Row 12 while the sound is off: it offers to switch it on.
inline const std::string SOUND_OFF_MENU_ROW = padded("Zapnout zvuk ?");
// The menu's row, of rows 11 to 23, as first drawn.
const std::string& menu_row(int row);

// Rows 1 to 25 of the help page.
inline const std::array<std::string, 25> HELP_PAGE_ROWS = {
    BLANK_ROW,
    BLANK_ROW,
    padded("                                  Nápověda"),
    padded("                                /\\/\\/\\/\\/\\/\\/"),
    BLANK_ROW,
    padded("Tento program slouží k procvičování anglických nepravidelných sloves."),
    padded("Po spuštění se objeví hlavní menu, ze kterého si vybereš, jestli chceš"),
    padded("zkoušet nebo upravit slovesnou zásobu. Při prvním spušteni programu se"),
    padded("automaticky zapne zvuk (PC-speaker), vypína se stiskem klávesy y"),
    padded("a zapíná klávesou z. Pokud si budeš vytvářet novou slovesnou zásobu,"),
    padded("můžeš přepsat tu starou nebo vytvořit úplně novou. Stačí zadat název slovníku"),
    padded("(název.slv). Program si sám přidělí koncovku slv."),
    padded("Všude, kromě vlastního zkoušení slovíček (záleži na slovní zásobě), fungují"),
    padded("malá i velká písmena, a také české znaky (ě,š,č,ř,ž,ý,á,í,é), ale musíš mít"),
    padded("nastavenou českou klávesnici ( Ctrl+Alt+F2 ). Anglická ( Ctrl+Alt+F1 )."),
    padded("To je ode mne asi vše, doufám že se vám program bude líbit, a že jsem se s"),
    padded("ním nedělal zbytečně."),
    BLANK_ROW,
    padded("Mnoho úspěchů při učení nepravidelných sloves přeje :                     TuLo"),
    BLANK_ROW,
    BLANK_ROW,
    BLANK_ROW,
    BLANK_ROW,
    BLANK_ROW,
    BLANK_ROW,
};

// The dictionary screens' titles on row 2: the listing's (also over a correction's re-listing),
// the re-listing's after an addition, and the creating screen's.
inline const std::string LISTING_TITLE_ROW =
    padded("                             Výpis ze slovníku");
inline const std::string ADDING_LISTING_TITLE_ROW =
    padded("                             Výpis ze slovniku");
inline const std::string CREATING_TITLE_ROW =
    padded("                          Vytváření noveho slovníku");

// The frame lines of a dictionary table and the listing's pause and closing prompt.
inline const std::string TOP_BORDER_ROW =
    padded("  ╔════════╦══════════════╦══════════════╦══════════════╦═══════════════╗");
inline const std::string SEPARATOR_ROW =
    padded("  ╠════════╬══════════════╬══════════════╬══════════════╬═══════════════╣");
inline const std::string BOTTOM_BORDER_ROW =
    padded("  ╚════════╩══════════════╩══════════════╩══════════════╩═══════════════╝");
inline const std::string PAUSE_ROW =
    padded("  ╚════════╩══════════════╩═  Výpis  pozastaven  ═══════╩═══════════════╝");
inline const std::string ENTER_PROMPT_ROW = padded("                             stiskni ENTER");

// The heading row in its three spellings: the listing's own header, the header after a pause
// and over the entry being corrected, and the header of the listing after a correction or an
// addition.
inline std::string heading_row(std::string_view order, std::string_view czech) {
    return padded("  ║ " + std::string(order) + "║   Base form  ║" + std::string(czech) +
                  "║ past simple  ║past participle║");
}
inline const std::string LISTING_HEADING_ROW = heading_row("Poradi ", "    cesky     ");
inline const std::string PAUSE_HEADING_ROW = heading_row("Pořadí ", "    česky     ");
inline const std::string RELISTING_HEADING_ROW = heading_row("Pořadi ", "    česky     ");

// An entry's row of the table, its bytes shown as their glyphs.
std::string listing_row(int number, const VerbEntry& entry);
// The colours of the first 73 cells of an entry row whose number has three digits, and of a
// heading row.
std::vector<std::uint8_t> listing_row_colours();
std::vector<std::uint8_t> heading_row_colours();

// The prompts of the dictionary screens, each followed by what is typed.
inline const std::string LISTING_NAME_PROMPT =
    "Zadej název slovníku, ze ktereho chceš výpis (název.slv): ";
inline const std::string CREATING_NAME_PROMPT =
    "Zadej název slovníku, který chceš vytvořit (název.slv): ";
inline const std::string COUNT_PROMPT = "Zadej počet nepravidelných sloves : ";
inline const std::string ADDING_BASE_PROMPT = "Zadej nový základní tvar : ";
inline const std::string ADDING_CZECH_PROMPT = "Zadej nový český tvar : ";
inline const std::string ADDING_PAST_PROMPT = "Zadej nový minulý čas : ";
inline const std::string ADDING_PARTICIPLE_PROMPT = "Zadej nový predminulý čas : ";
inline const std::string ENTRY_NUMBER_PROMPT = "Zadej pořadí slovíčka, které chceš opravit : ";
inline const std::string CORRECTING_BASE_PROMPT = "Zadej nový zakladní tvar (Enter - beze zmen) : ";
inline const std::string CORRECTING_CZECH_PROMPT = "Zadej nový český tvar (Enter - beze zmen) : ";
inline const std::string CORRECTING_PAST_PROMPT = "Zadej nový minulý čas (Enter - beze zmen) : ";
inline const std::string CORRECTING_PARTICIPLE_PROMPT =
    "Zadej nový předminulý čas (Enter - beze zmen) : ";
inline const std::string CONTINUE_QUESTION = "Pokračovat v opravování (a/n) ?";

// The drill's grid under the banner: its frame lines and two title rows; the same lines frame
// the right forms below a wrong answer.
inline const std::string GRID_TOP_ROW =
    padded("     ╔═══════════════╦═══════════════╦═══════════════╦═══════════════╗");
inline const std::string GRID_ENGLISH_TITLES_ROW =
    padded("     ║   Base form   ║     česky     ║  past simple  ║past participle║");
inline const std::string GRID_CZECH_TITLES_ROW =
    padded("     ║ Základní tvar ║     česky     ║  minulý čas   ║předminulý čas ║");
inline const std::string GRID_SEPARATOR_ROW =
    padded("     ╠═══════════════╬═══════════════╬═══════════════╬═══════════════╣");
inline const std::string GRID_BOTTOM_ROW =
    padded("     ╚═══════════════╩═══════════════╩═══════════════╩═══════════════╝");
// The answer row with each cell's text from the column after its blank; empty cells for the
// grid as drawn.
std::string answer_row(const Forms& cells = {});
// The verdicts on row 17.
inline const std::string RIGHT_VERDICT_ROW = padded("                                   DOBŘE");
inline const std::string WRONG_VERDICT_ROW = padded("                                 ŠPATNĚ  !!!");
// The right forms below a wrong answer, each right-justified before its frame character.
std::string right_forms_row(const Forms& forms);
inline const std::string DRILL_NAME_PROMPT =
    "Zadej název slovníku, ze kterého chceš vyzkoušet (název.slv): ";
inline const std::string RETURN_PROMPT_ROW = padded("Pro návrat do hlavního menu stiskněte M");

} // namespace morvex::testing
