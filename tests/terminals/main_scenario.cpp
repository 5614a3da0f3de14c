// The scenario's steps, its dictionaries and the checks after each step.
#include "main_scenario.hpp"

#include <cstdio>
#include <sstream>

#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::terminals {

namespace {

using e2e::Condition;
using e2e::Screen;
using e2e::text_at;

// Stops at the first condition that fails, and an empty list holds for whatever screen it is
// given. The returned condition owns its list, so it outlives the call that built it.
Condition all_of(std::vector<Condition> conditions) {
    return [conditions = std::move(conditions)](const Screen& screen) {
        for (const Condition& condition : conditions)
            if (!condition(screen)) return false;
        return true;
    };
}

// Needed where the awaited text may already stand on the screen: the step must then also wait for
// the previous prompt to go.
Condition not_shown(Condition condition) {
    return [condition = std::move(condition)](const Screen& screen) { return !condition(screen); };
}

// A resize step leaves the menu as it was, so the menu alone could match before the resize
// arrives; the exact size keeps the wait honest.
Condition window_of(int columns, int rows) {
    return [columns, rows](const Screen& screen) {
        return screen.columns() == columns && screen.rows() == rows;
    };
}

// The whole window is painted: every cell on black.
Condition window_black() {
    // The loops run to the window's own size, not to 80 x 25: at 100 x 30 the margin's cells count
    // too, 3000 in all.
    return [](const Screen& screen) {
        for (int row = 1; row <= screen.rows(); ++row)
            for (int column = 1; column <= screen.columns(); ++column)
                if (screen.cell(column, row).bg != 0) return false;
        return true;
    };
}

// Three signs must hold on one screen: the cursor in the answer's place, the box corner below it
// and a character already written at column 8. The cursor's place alone would accept a question
// still being drawn.
Condition question_shown() {
    return [](const Screen& screen) {
        return screen.cursor().column == 24 && screen.cursor().row == 15 &&
               text_at(6, 16, "╚")(screen) && screen.cell(8, 15).text != " ";
    };
}

// The number tells one pause from the next: pause 1 looks for " 20." from column 6, pause 2 for "
// 40.", the width of three keeping the digits in columns 7 and 8.
Condition pause_shown(int pause) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d.", pause * 20);
    return all_of({text_at(6, 23, number), text_at(1, 24, testing::PAUSE_ROW)});
}

const Condition RETURN_PROMPT = e2e::shown_in_some_row(1, "Pro návrat do hlavního menu");

} // namespace

// The order matters: a step's keys are typed into the screen the step before it left, so a step
// added or removed must leave the next one its starting screen. Empty keys mean the step just
// resizes or waits.
std::vector<Step> main_scenario() {
    const Condition menu = all_of({e2e::menu_shown(), window_black()});
    return {
        {"the first menu", "", menu, {}},
        // A multiplexer passes a resize on in its own time: the steps after each resize make
        // sure the program has it before the next one.
        {"a larger window", "", all_of({menu, window_of(100, 30)}), std::make_pair(100, 30)},
        {"the window back at 80 x 25", "", all_of({menu, window_of(80, 25)}),
         std::make_pair(80, 25)},
        {"the help page", "n", e2e::help_shown(), {}},
        {"the menu after the help page", " ", menu, {}},
        {"the drill's name prompt", "b", text_at(1, 25, "Zadej název slovníku"), {}},
        {"a drill question", "go\r", question_shown(), {}},
        {"a right answer",
         "jít\rwent\rgone\r",
         all_of({text_at(36, 17, "DOBŘE"), RETURN_PROMPT}),
         {}},
        {"the next question", " ", question_shown(), {}},
        {"a wrong answer",
         "x\rx\rx\r",
         all_of({e2e::shown_in_some_row(34, "ŠPATNĚ  !!!"), RETURN_PROMPT}),
         {}},
        {"the menu after the drill", "m", menu, {}},
        {"the listing's name prompt", "s", text_at(1, 4, "Zadej název slovníku"), {}},
        {"the listing's first pause", "verbs\r", pause_shown(1), {}},
        {"its second pause", " ", pause_shown(2), {}},
        {"the listing's end", " ", e2e::listing_footer_shown(), {}},
        {"the menu after the listing", "\r", menu, {}},
        {"the correction's name prompt",
         "o",
         e2e::shown_in_some_row(1, "Zadej název slovníku, ze ktereho"),
         {}},
        {"the correction's listing", "go\r", e2e::listing_footer_shown(), {}},
        {"the entry's number", "\r", e2e::shown_in_some_row(1, testing::ENTRY_NUMBER_PROMPT), {}},
        {"the entry's forms",
         "1\r",
         e2e::shown_in_some_row(1, testing::CORRECTING_BASE_PROMPT),
         {}},
        {"the listing again",
         "\r\r\r\r",
         all_of({e2e::listing_footer_shown(),
                 not_shown(e2e::shown_in_some_row(1, testing::CORRECTING_BASE_PROMPT))}),
         {}},
        {"the question to go on", "\r", e2e::shown_in_some_row(1, testing::CONTINUE_QUESTION), {}},
        {"the menu after the correction", "n", menu, {}},
        {"a window too small", "",
         all_of({text_at(1, 1, "Okno terminálu"), window_of(60, 20), window_black()}),
         std::make_pair(60, 20)},
        {"the window back again", "", all_of({menu, window_of(80, 25)}), std::make_pair(80, 25)},
        {"the help page once more", "n", e2e::help_shown(), {}},
        {"the last menu", " ", menu, {}},
    };
}

// With one verb in "go" the drill's right answers are known beforehand: jít, went, gone. The 45
// entries of "verbs" give the listing pauses after 20 and 40, then five more before its end.
void write_scenario_dictionaries(const std::filesystem::path& directory) {
    testing::write_file(directory / "go.slv",
                        testing::record_bytes({testing::make_entry("go", "jít", "went", "gone")}));
    testing::write_file(directory / "verbs.slv",
                        testing::record_bytes(testing::numbered_entries(45)));
}

::testing::AssertionResult blanks_plain(const Screen& screen) {
    std::ostringstream wrong;
    int faults = 0;
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= screen.columns(); ++column) {
            const e2e::CellView cell = screen.cell(column, row);
            const bool blank = cell.text == " ";
            // Blinking or reversed text on black passes, as the wrong verdict blinks; on a blank
            // either attribute is a fault.
            if (cell.bg == 0 && !(blank && (cell.blink || cell.reverse))) continue;
            // Ten cells at most are described, while the count goes on to the end.
            if (++faults <= 10)
                wrong << " (" << column << ", " << row << ")"
                      << (cell.bg != 0 ? " not on black" : "")
                      << (blank && cell.blink ? " a blinking blank" : "")
                      << (blank && cell.reverse ? " a reversed blank" : "") << ";";
        }
    }
    if (faults == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << faults << " cells wrong:" << wrong.str() << screen.dump();
}

void play(DrivenTerminal& reference, DrivenTerminal& real, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Both terminals get the step before either is waited on, the resize ahead of the keys.
        for (DrivenTerminal* terminal : {&reference, &real}) {
            if (step.window) terminal->resize(step.window->first, step.window->second);
            terminal->send(step.keys);
        }
        // A failed wait leaves this function alone, so the remaining steps are skipped but the
        // caller's code runs on.
        ASSERT_TRUE(reference.wait_for(step.shown));
        ASSERT_TRUE(real.wait_for(step.shown));
        EXPECT_TRUE(blanks_plain(real.screen()));
        const Screen& shown = real.screen();
        // The frames are compared once, with no retry, so a step's condition must hold only when
        // its screen is fully drawn. At 60 x 20 the comparison is skipped.
        if (shown.columns() >= 80 && shown.rows() >= 25) {
            EXPECT_EQ(e2e::frame_of(shown), e2e::frame_of(reference.screen()));
        }
    }
}

std::string longest_row(const e2e::Screen& screen) {
    std::string longest;
    for (int row = 1; row <= 25; ++row) {
        std::string text = screen.text(1, row, 80);
        // On a blank row the search finds nothing and the erase empties the text; the next line
        // then erases from 0, which is harmless.
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        // Length is in bytes, so an accented letter counts for more than one. Of equal rows the
        // upper one stays.
        if (text.size() > longest.size()) longest = text;
    }
    // Empty when all 25 rows are blank, and an empty mark would be found in any line, so callers
    // need a screen with text on it.
    return longest;
}

} // namespace morvex::terminals
