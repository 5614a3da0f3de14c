// The main menu, its key dispatch, the score line and the end of the run.
#include "app/main_menu.hpp"

#include "app/help_screen.hpp"
#include "console/console.hpp"
#include "console/cp852.hpp"
#include "console/program_events.hpp"
#include "dictionary/add_verb_screen.hpp"
#include "dictionary/correct_entries_screen.hpp"
#include "dictionary/create_dictionary_screen.hpp"
#include "dictionary/dictionary_listing.hpp"
#include "drill/drill_loop.hpp"
#include "run/run_state.hpp"
#include "run/title_banner.hpp"

namespace morvex {

namespace {

// Each yellow letter is the key that MainMenu dispatches on, so a change here needs the matching
// case there. The key may stand inside a word, which is then written in pieces.
void draw_menu_lines() {
    write_in(YELLOW, "N");
    write_in(WHITE, "ápověda"_cp852);
    end_line();

    move_cursor(1, 12);
    write_in(WHITE, "V");
    write_in(YELLOW, "y");
    write_in(WHITE, "pnout zvuk ?");
    end_line();
    // With the sound off, row 12 is written again. Both prompts are 14 characters long, so the
    // second covers the first completely and nothing needs clearing.
    if (run.sound_on == 0) {
        move_cursor(1, 12);
        write_in(YELLOW, "Z");
        write_in(WHITE, "apnout zvuk ?");
        end_line();
    }

    write_in(WHITE, "Změny slovníku : "_cp852);
    write_in(YELLOW, "V");
    write_in(WHITE, "ytvoření slovníku"_cp852);
    end_line();
    // The label "Změny slovníku : " is 17 characters wide; the leading blanks set the entries
    // below it in the same column.
    write_in(WHITE, "                 Výpi"_cp852);
    write_in(YELLOW, "s");
    write_in(WHITE, " slovníku"_cp852);
    end_line();
    write_in(YELLOW, "                 O");
    write_in(WHITE, "pravy slovníku"_cp852);
    end_line();
    write_in(YELLOW, "                 P");
    write_in(WHITE, "řidaní slovesa"_cp852);
    end_line();

    write_in(WHITE, "Zkouseni (zobrazit) : ");
    write_in(YELLOW, "B");
    write_in(WHITE, "ase form - základní tvar"_cp852);
    end_line();
    write_in(WHITE, "                      ");
    write_in(YELLOW, "C");
    write_in(WHITE, "eský tvar"_cp852);
    end_line();
    write_in(WHITE, "                      Past s");
    write_in(YELLOW, "i");
    write_in(WHITE, "mple - minulý čas"_cp852);
    end_line();
    write_in(WHITE, "                      Past par");
    write_in(YELLOW, "t");
    write_in(WHITE, "iciple - předpřítomný čas"_cp852);
    end_line();
    write_in(YELLOW, "                      R");
    write_in(WHITE, "ůzné"_cp852);
    end_line();

    write_in(WHITE, "Vy");
    write_in(YELLOW, "h");
    write_in(WHITE, "odnocení vaší úspešnosti při zkoušení"_cp852);
    end_line();
    write_in(YELLOW, "K");
    write_in(WHITE, "onec");
    end_line();
}

// Written over the evaluation row with the rest of the menu still showing; waits for Enter.
void show_score_line() {
    const DrillScore& score = run.drill_score;
    move_cursor(1, 22);
    write_in(WHITE, "Celkem procvičeno "_cp852);
    set_colour(LIGHT_MAGENTA);
    // The sum is worked out as an int and cut back to 16 bits, like the counters themselves: 40000
    // right and 30000 wrong would show 4464.
    write_number(static_cast<std::uint16_t>(score.correct_count + score.wrong_count));
    write_in(WHITE, " slovíček. Z toho "_cp852);
    set_colour(LIGHT_GREEN);
    write_number(score.correct_count);
    // Sets no colour, so the word keeps the green of its number, as the last word keeps the red.
    write_text(" dobře"_cp852);
    write_in(WHITE, " a ");
    set_colour(LIGHT_RED);
    write_number(score.wrong_count);
    write_text(" špatně."_cp852);
    // Whatever is typed before Enter is dropped here, but becomes the line that Ctrl+D and Ctrl+F
    // recall at the next prompt.
    wait_line();
}

} // namespace

// Each pass draws the whole menu again, so a screen that returns need not restore it. The loop has
// no exit of its own: the run is left through end_run, called here or inside a screen.
void MainMenu() {
    bool fresh_entry = true;
    for (;;) {
        // The sound comes back on at the start and after a drill or the score line. After Y, a
        // drill starts with sound_on at 0, and the menu that follows it sets 1 again; the help and
        // dictionary screens leave the choice alone.
        if (fresh_entry) run.sound_on = 1;
        TitleBanner();
        draw_menu_lines();
        // Told before read_key, because that call is what presents the frame when no key is
        // waiting.
        program_events().menu_waits(true);
        // A two-code key takes two passes: its 0 falls to the default case, then its scan code is
        // dispatched like a character, so scan code 72 acts as "H".
        run.menu_key = read_key();
        program_events().menu_waits(false);
        fresh_entry = false;
        switch (run.menu_key) {
        case 'N':
        case 'n':
            HelpScreen();
            break;
        case 'Y':
        case 'y':
            run.sound_on = 0;
            break;
        case 'Z':
        case 'z':
            run.sound_on = 1;
            break;
        case 'V':
        case 'v':
            CreateDictionaryScreen();
            break;
        case 'S':
        case 's':
            DictionaryListing();
            break;
        case 'O':
        case 'o':
            CorrectEntriesScreen();
            break;
        case 'P':
        case 'p':
            AddVerbScreen();
            break;
        case 'H':
        case 'h':
            show_score_line();
            fresh_entry = true;
            break;
        case 'K':
        case 'k':
            // end_run never returns, so no break is needed to keep this case from running into the
            // drill below.
            end_run(0);
        case 'B':
        case 'b':
            // The form is set before DrillLoop, which is given no argument and shares its state
            // with the menu through run.
            run.drill_mode = DrillMode::base_form;
            DrillLoop();
            fresh_entry = true;
            break;
        case 'C':
        case 'c':
            run.drill_mode = DrillMode::czech_form;
            DrillLoop();
            fresh_entry = true;
            break;
        case 'I':
        case 'i':
            run.drill_mode = DrillMode::past_simple;
            DrillLoop();
            fresh_entry = true;
            break;
        case 'T':
        case 't':
            run.drill_mode = DrillMode::past_participle;
            DrillLoop();
            fresh_entry = true;
            break;
        // drill_mode is not set here; the "R" or "r" kept in run.menu_key marks the mixed drill.
        case 'R':
        case 'r':
            // The drill draws the form for every question.
            DrillLoop();
            fresh_entry = true;
            break;
        default:
            break;
        }
    }
}

} // namespace morvex
