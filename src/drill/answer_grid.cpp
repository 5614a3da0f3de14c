// The answer grid: a white frame round the four form titles and one empty answer row.
#include "drill/answer_grid.hpp"

#include "console/console.hpp"
#include "drill/drill_table.hpp"

namespace morvex {

namespace {

constexpr std::string_view EMPTY_ANSWER_ROW =
    "     ║               ║               ║               ║               ║"_cp852;

} // namespace

void AnswerGrid() {
    write_table_head(WHITE);
    write_text(EMPTY_ANSWER_ROW);
    end_line();
    write_text(TABLE_BOTTOM_BORDER);
    end_line();
}

} // namespace morvex
