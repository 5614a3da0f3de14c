// The dictionary screens as the terminal shows them: the table's lines and their colours, the
// waits for a listing's pause and closing prompt, and dictionary files written and read back as
// raw bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "morvex_fixture.hpp"

namespace morvex::e2e {

// The full-width lines of a dictionary table and the listing's closing prompt, padded to 80.
extern const std::string TOP_BORDER;
extern const std::string SEPARATOR;
extern const std::string BOTTOM_BORDER;
extern const std::string PAUSE_LINE;
extern const std::string ENTER_PROMPT;
extern const std::string LISTING_TITLE;

// The two headings whose spelling differs between the three headers of a table.
struct Headings {
    const char* order;
    const char* czech;
};
// The listing's own header.
inline constexpr Headings LISTING_HEADINGS{"Poradi ", "    cesky     "};
// The header after a pause and over the entry being corrected.
inline constexpr Headings PAUSE_HEADINGS{"Pořadí ", "    česky     "};
// The header of the listing that follows a correction or an addition.
inline constexpr Headings RELISTING_HEADINGS{"Pořadi ", "    česky     "};

// An entry's row of the table, its forms given as UTF-8, padded to 80 columns.
std::string entry_row(int number, std::string_view base, std::string_view czech,
                      std::string_view past, std::string_view participle);
// Entry k of a numbered dictionary holds "bk", "ck", "pk" and "qk".
std::string numbered_row(int k);

// The row reads `text` (padded to 80) in the colours of the runs.
::testing::AssertionResult row_shows(const Screen& screen, int row, const std::string& text,
                                     const std::vector<ColourRun>& colours);
// Top border, heading row and separator from `row` on, in the table's colours.
::testing::AssertionResult header_at(const Screen& screen, int row, const Headings& headings);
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
// The records of a numbered dictionary of `count` entries.
std::string numbered_records(int count);

void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string file_bytes(const std::filesystem::path& path);

} // namespace morvex::e2e
