// Fuzzes the reading of a pupil's result link and the teacher's table over it. Whatever it
// accepts holds the places missed ascending, each once, within the list and no more than the wrong
// answers, its names within their bound; and the table and its CSV are made of it whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "morvex-dict/result_reading.hpp"
#include "morvex-dict/result_table.hpp"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvex::dict;
    const std::string_view link(reinterpret_cast<const char*>(data), size);
    const auto read = read_result(link);
    if (const auto* got = std::get_if<ReadResult>(&read)) {
        const PupilResult& result = got->result;
        require(std::adjacent_find(result.missed.begin(), result.missed.end(),
                                   [](unsigned a, unsigned b) { return a >= b; }) ==
                result.missed.end());
        require(result.missed.empty() ||
                (result.missed.front() >= 1 && result.missed.back() <= result.count));
        require(result.missed.size() <= result.wrong);
        require(result.pupil.size() <= 255 && result.list.size() <= 255);
        require(result.kind < 5);
    }
    // The judged result points into the teacher's lists, which outlive it.
    static const std::vector<TeacherList> lists = {{"a", 0, {"go", "see"}}};
    const std::vector<JudgedResult> judged = {judged_result(link, lists, {"key"})};
    const Rows rows = result_rows(judged);
    require(rows.size() == 2 && rows[1].size() == rows[0].size());
    require(results_csv(judged).starts_with("\xEF\xBB\xBF"));
    return 0;
}
