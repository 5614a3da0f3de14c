// The logo "TuLo" with the version beside it, the spaced-out title and the zigzag rule.
#include "run/title_banner.hpp"

#include "console/console.hpp"

namespace morvex {

namespace {

// The top of the logo is 49 characters and the other rows 61, so that with the version the first
// row stays one column short of the screen width and never wraps.
constexpr const char* LOGO_TOP = "                   _________              _      ";
constexpr const char* LOGO_ROWS[] = {
    R"(                  |___   ___|            | |                 )",
    R"(                      | |       _   _    | |         ___     )",
    R"(                      | |      | | | |   | |        / _ \    )",
    R"(                      | |      | |_| |   | |____   | |_| |   )",
    R"(                      |_|       \___/    |______|   \___/    )",
};

} // namespace

void TitleBanner() {
    clear_screen();
    set_colour(LIGHT_BLUE);
    write_text(LOGO_TOP);
    set_colour(LIGHT_GREY);
    write_text("                           2.0");
    end_line();
    set_colour(LIGHT_BLUE);
    for (const char* logo_row : LOGO_ROWS) {
        write_text(logo_row);
        end_line();
    }
    end_line();
    set_colour(LIGHT_GREEN);
    write_text("                        M O R V E X");
    end_line();
    write_text("                      /\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/");
    end_line();
    set_colour(WHITE);
    end_line();
}

} // namespace morvex
