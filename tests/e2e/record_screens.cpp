// A record's fields and rows as glyphs, and conditions on the cursor and the listing's end.
#include "record_screens.hpp"

#include "console/utf8.hpp"
#include "morvex_fixture.hpp"

namespace morvex::e2e {

std::string shown_field(const VerbEntry& entry, VerbForm form) {
    return cp852_to_utf8(entry.field(form));
}

std::string listed_row(int number, const VerbEntry& entry) {
    const auto right_justified = [](std::string_view cp852, std::size_t width) {
        return cp852_to_utf8(std::string(width > cp852.size() ? width - cp852.size() : 0, ' ') +
                             std::string(cp852));
    };
    const auto form = [&](VerbForm f, std::size_t width) {
        return right_justified(entry.field(f), width);
    };
    return padded("  ║  " + right_justified(std::to_string(number), 3) + ".  ║ " +
                  form(VerbForm::base_form, 12) + " ║ " + form(VerbForm::czech_form, 12) + " ║ " +
                  form(VerbForm::past_simple, 12) + " ║ " + form(VerbForm::past_participle, 13) +
                  " ║");
}

Condition shown_in_some_row(int column, std::string text) {
    return [column, text = std::move(text)](const Screen& screen) {
        for (int row = 1; row <= screen.rows(); ++row)
            if (text_at(column, row, text)(screen)) return true;
        return false;
    };
}

Condition listing_footer_shown() {
    return [](const Screen& screen) {
        const int row = screen.cursor().row;
        return screen.cursor().column == 1 && row > 1 &&
               text_at(1, row - 1, "                             stiskni ENTER")(screen);
    };
}

Condition cursor_at(int column, int row) {
    return [column, row](const Screen& screen) {
        return screen.cursor().column == column && screen.cursor().row == row;
    };
}

} // namespace morvex::e2e
