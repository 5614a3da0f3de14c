// The framed five-column table of a dictionary listing: its frame lines, headers, entry rows, the
// pause after every twentieth row up to row 220, and the closing lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/cp852.hpp"

namespace morvex {

inline constexpr std::array<std::uint16_t, 11> PAUSE_ROWS = {20,  40,  60,  80,  100, 120,
                                                             140, 160, 180, 200, 220};

// The two headings whose spelling differs between the headers: the listing's own header, the
// header drawn after a pause and over a corrected entry, and the header of a re-listing.
struct TableHeadings {
    std::string_view order;
    std::string_view czech;
};
inline constexpr TableHeadings LISTING_HEADINGS = {"Poradi ", "    cesky     "};
inline constexpr TableHeadings PAUSE_HEADINGS = {"Pořadí "_cp852, "    česky     "_cp852};
inline constexpr TableHeadings RELISTING_HEADINGS = {"Pořadi "_cp852, "    česky     "_cp852};

// Colour 10, a cleared screen and the title on row 2; the cursor ends at column 1 of row 4.
void write_listing_title(std::string_view title);

// Top border, heading row and separator, all frame characters in colour 15.
void write_table_header(const TableHeadings& headings);
void write_bottom_border();

// Reads the next entry and writes its row.
void ListingRow();
// The pause line with its blinking notice, one key, and a fresh header.
void ListingPause();
// The header drawn again after a pause.
void DictionaryTableHeader();
// The bottom border, the blinking "stiskni ENTER" and the wait for Enter; leaves colour 15.
void ListingFooter();

// One row per counted entry of the open dictionary, with entry_number as the row counter, and a
// pause after each of the PAUSE_ROWS.
void list_entry_rows();

// After a correction or an addition: the title, the dictionary reopened by dictionary_path, the
// re-listing's header, every row with its pauses and the footer. No name is asked.
void relist_dictionary(std::string_view title);

} // namespace morvex
