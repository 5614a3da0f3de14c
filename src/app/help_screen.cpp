// The fixed Czech help text with its title, zigzag rule and signature.
#include "app/help_screen.hpp"

#include "console/console.hpp"
#include "console/cp852.hpp"

namespace morvex {

namespace {

// Paints one fixed page into the console's grid and holds it until a key comes. The colour is a
// setting that lasts until the next set_colour, so a row with a highlighted key is written in
// pieces, each after its own colour change, and only the last piece ends the row. The page takes
// rows 1 to 19, so nothing scrolls away on a 25-row screen.
constexpr std::uint8_t TEXT_COLOUR = LIGHT_CYAN;
constexpr std::uint8_t KEY_COLOUR = YELLOW;

void write_line(std::string_view text) {
    write_text(text);
    end_line();
}

} // namespace

void HelpScreen() {
    clear_screen();
    end_line();
    end_line();
    set_colour(LIGHT_MAGENTA);
    write_line("                                  Nápověda"_cp852);
    set_colour(LIGHT_GREEN);
    write_line("                                /\\/\\/\\/\\/\\/\\/ ");
    end_line();
    set_colour(TEXT_COLOUR);
    write_line("Tento program slouží k procvičování anglických nepravidelných sloves."_cp852);
    write_line("Po spuštění se objeví hlavní menu, ze kterého si vybereš, jestli chceš"_cp852);
    write_line("zkoušet nebo upravit slovesnou zásobu. Při prvním spušteni programu se"_cp852);
    write_text("automaticky zapne zvuk (PC-speaker), vypína se stiskem klávesy "_cp852);
    set_colour(KEY_COLOUR);
    // This piece closes its row although it is only the key; the sentence goes on below, after the
    // colour is set back.
    write_line("y ");
    set_colour(TEXT_COLOUR);
    write_text("a zapíná klávesou "_cp852);
    set_colour(KEY_COLOUR);
    write_char('z');
    set_colour(TEXT_COLOUR);
    write_line(". Pokud si budeš vytvářet novou slovesnou zásobu,"_cp852);
    write_line(
        "můžeš přepsat tu starou nebo vytvořit úplně novou. Stačí zadat název slovníku"_cp852);
    // This row is built from three pieces so that only the replaceable part of the file name,
    // without ".slv", stands in the key colour.
    write_char('(');
    set_colour(KEY_COLOUR);
    write_text("název"_cp852);
    set_colour(TEXT_COLOUR);
    write_line(".slv). Program si sám přidělí koncovku slv."_cp852);
    write_line("Všude, kromě vlastního zkoušení slovíček (záleži na slovní zásobě), fungují"_cp852);
    write_line("malá i velká písmena, a také české znaky (ě,š,č,ř,ž,ý,á,í,é), ale musíš mít"_cp852);
    write_line("nastavenou českou klávesnici ( Ctrl+Alt+F2 ). Anglická ( Ctrl+Alt+F1 )."_cp852);
    write_line("To je ode mne asi vše, doufám že se vám program bude líbit, a že jsem se s"_cp852);
    write_line("ním nedělal zbytečně."_cp852);
    write_line("");
    write_text("Mnoho úspěchů při učení nepravidelných sloves přeje :"_cp852);
    set_colour(LIGHT_BLUE);
    write_text("                     TuLo");
    // Up to here the page exists only in the grid; read_key shows it before it waits. With a key
    // already typed ahead it returns at once, without drawing the page.
    read_key();
}

} // namespace morvex
