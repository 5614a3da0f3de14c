// The teacher's table of the pupils' results, as the page's "Výsledky třídy" makes it
// (src/web/page/result_table.js): each result checked by an assignment's key, unchecked or
// refused with the reason, its row, and per verb how many pupils missed it, most missed first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morvex-dict/result_reading.hpp"

namespace morvex::dict {

// A list the teacher has: its name, the CRC-32 of its TSV and its base forms in order.
struct TeacherList {
    std::string name;
    std::uint32_t crc = 0;
    std::vector<std::string> bases;
};

struct JudgedResult {
    enum class Status { checked, unchecked, refused } status = Status::refused;
    std::string reason;
    std::optional<PupilResult> result;
    // The teacher's list the result is of, where the teacher has it.
    const TeacherList* list = nullptr;
};

JudgedResult judged_result(std::string_view link, const std::vector<TeacherList>& lists,
                           const std::vector<std::string>& keys);

using Rows = std::vector<std::vector<std::string>>;

// The table's header and rows, and the verbs missed with their header; in the user's language.
Rows result_rows(const std::vector<JudgedResult>& judged);
Rows missed_verb_rows(const std::vector<JudgedResult>& judged);

// Both as CSV for Czech Excel: UTF-8 with a byte order mark, semicolons, CRLF, an apostrophe
// before a field that could start a formula.
std::string results_csv(const std::vector<JudgedResult>& judged);

// Both as aligned text for a terminal.
std::string results_text(const std::vector<JudgedResult>& judged);

} // namespace morvex::dict
