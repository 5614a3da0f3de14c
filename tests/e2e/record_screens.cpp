// A record's fields as glyphs, and conditions on the cursor and the listing's end.
#include "record_screens.hpp"

#include "console/utf8.hpp"
#include "morvex_fixture.hpp"

namespace morvex::e2e {

// Records hold CP852 bytes; the conversion makes a field comparable with the UTF-8 texts the tests
// look for.
std::string shown_field(const VerbEntry& entry, VerbForm form) {
    return cp852_to_utf8(entry.field(form));
}

Condition shown_in_some_row(int column, std::string text) {
    // The closure owns its text, so the condition can outlive the caller's string.
    return [column, text = std::move(text)](const Screen& screen) {
        for (int row = 1; row <= screen.rows(); ++row)
            if (text_at(column, row, text)(screen)) return true;
        return false;
    };
}

Condition listing_footer_shown() {
    return [](const Screen& screen) {
        const int row = screen.cursor().row;
        // A cursor on row 24 looks for the prompt on row 23; the check for row > 1 keeps row 0
        // from being asked for.
        return screen.cursor().column == 1 && row > 1 &&
               text_at(1, row - 1, ENTER_PROMPT_ROW)(screen);
    };
}

Condition cursor_at(int column, int row) {
    return [column, row](const Screen& screen) {
        return screen.cursor().column == column && screen.cursor().row == row;
    };
}

} // namespace morvex::e2e
