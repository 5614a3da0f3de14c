// The dictionary screens as the terminal shows them: the table's lines in their colours, the
// waits for a listing's pause and closing prompt, and dictionary files as raw bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "morvex_fixture.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {

// The rows, the prompts and the records the headless tests expect as well.
using testing::ADDING_BASE_PROMPT;
using testing::ADDING_CZECH_PROMPT;
using testing::ADDING_LISTING_TITLE_ROW;
using testing::ADDING_PARTICIPLE_PROMPT;
using testing::ADDING_PAST_PROMPT;
using testing::BOTTOM_BORDER_ROW;
using testing::CONTINUE_QUESTION;
using testing::CORRECTING_BASE_PROMPT;
using testing::CORRECTING_CZECH_PROMPT;
using testing::CORRECTING_PARTICIPLE_PROMPT;
using testing::CORRECTING_PAST_PROMPT;
using testing::COUNT_PROMPT;
using testing::CREATING_NAME_PROMPT;
using testing::CREATING_TITLE_ROW;
using testing::ENTER_PROMPT_ROW;
using testing::ENTRY_NUMBER_PROMPT;
using testing::file_bytes;
using testing::LISTING_HEADING_ROW;
using testing::LISTING_NAME_PROMPT;
using testing::listing_row;
using testing::LISTING_TITLE_ROW;
using testing::numbered_entries;
using testing::numbered_entry;
using testing::PAUSE_HEADING_ROW;
using testing::PAUSE_ROW;
using testing::record_bytes;
using testing::RELISTING_HEADING_ROW;
using testing::write_file;

// An entry's row of the table, its forms given as UTF-8.
std::string entry_row(int number, std::string_view base, std::string_view czech,
                      std::string_view past, std::string_view participle);
// The row of entry k of a numbered dictionary.
std::string numbered_row(int k);

// The row reads `text` (padded to 80) in the colours of the runs.
::testing::AssertionResult row_shows(const Screen& screen, int row, const std::string& text,
                                     const std::vector<ColourRun>& colours);
// Top border, the heading row and separator from `row` on, in the table's colours.
::testing::AssertionResult header_at(const Screen& screen, int row, const std::string& heading_row);
::testing::AssertionResult entry_row_at(const Screen& screen, int row, const std::string& text);
::testing::AssertionResult bottom_border_at(const Screen& screen, int row);
// The pause line with its blinking light red notice.
::testing::AssertionResult pause_line_at(const Screen& screen, int row);
// The blinking light green "stiskni ENTER".
::testing::AssertionResult enter_prompt_at(const Screen& screen, int row);

// A listing waits at a pause: the entry's row on row 23 and the pause line below it.
Condition paused_below(std::string entry_row_text);
// A listing waits for Enter: the bottom border, "stiskni ENTER" on the row and nothing below, so
// that an earlier listing still on the screen is not taken for it.
Condition enter_prompt_on(int row);

// Czech forms as code page 852 stores them, byte for byte.
inline const std::string JIT_852 = "j\xA1t";         // jít
inline const std::string BYT_852 = "b\xECt";         // být
inline const std::string ROZUMET_852 = "rozum\xD8t"; // rozumět
inline const std::string HOVORIT_852 = "hovo\xFDit"; // hovořit
inline const std::string LEZET_852 = "le\xA7\x65t";  // ležet
inline const std::string RICT_852 = "\xFD\xA1\x63t"; // říct

// A stored field: the length byte and the 12 text bytes exactly as they lie in the file.
std::string field(int length, std::string_view twelve_bytes);
// A field whose text is followed by zero bytes.
std::string field(std::string_view text);
// Four fields, in record order, make a 52-byte record.
std::string record(const std::string& base, const std::string& czech, const std::string& past,
                   const std::string& participle);

} // namespace morvex::e2e
