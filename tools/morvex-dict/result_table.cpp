// The results judged and laid out as the page lays them out, so that a teacher gets the same
// table from either.
#include "morvex-dict/result_table.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "wordlist/messages.hpp"

namespace morvex::dict {

using namespace wordlist;

namespace {

// Only a later format gets its own message, since updating helps there; every other refusal reads
// as a damaged link.
std::string refusal_reason(ResultRefusal refusal) {
    return refusal == ResultRefusal::later_format
               ? tr("a later format than morvex knows: update it")
               : tr("a damaged or cut link");
}

// The status is the index into the names, so their order must follow the Status enum: checked 0,
// unchecked 1, refused 2. A reason, where there is one, follows after a colon.
std::string status_text(const JudgedResult& judged) {
    const char* names[] = {untranslated("checked"), untranslated("unchecked"),
                           untranslated("refused")};
    std::string text = tr(names[static_cast<int>(judged.status)]);
    return judged.reason.empty() ? text : text + ": " + judged.reason;
}

// The kind is the index too: 0 gives "base form" and 4 "mixed", so reordering the names would
// relabel the results.
std::string kind_name(unsigned kind) {
    const char* kinds[] = {untranslated("base form"), untranslated("Czech"),
                           untranslated("past simple"), untranslated("past participle"),
                           untranslated("mixed")};
    return tr(kinds[kind]);
}

// Uses the computer's local time zone. tm_mon counts from 0 and tm_year from 1900, so 2 and 124
// print as "3. 2024". Only the minutes are padded: five past nine is "9:05".
std::string date_text(std::time_t date) {
    std::tm local{};
    localtime_r(&date, &local);
    char minutes[3];
    std::snprintf(minutes, sizeof minutes, "%02d", local.tm_min);
    return std::to_string(local.tm_mday) + ". " + std::to_string(local.tm_mon + 1) + ". " +
           std::to_string(local.tm_year + 1900) + " " + std::to_string(local.tm_hour) + ":" +
           minutes;
}

// Places count from 1, so place 3 reads bases[2]. Without a list, past its end or at an empty base
// form, the verb is shown by its number.
std::string verb_name(const TeacherList* list, unsigned place) {
    if (list && place <= list->bases.size() && !list->bases[place - 1].empty())
        return list->bases[place - 1];
    return fill(tr("no. {1}"), {std::to_string(place)});
}

std::string csv_field(std::string text) {
    // The apostrophe goes in before the quoting, so that it ends up inside the quotes: =a;b
    // becomes "'=a;b".
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
        text = "'" + text;
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The number of characters a terminal gives the UTF-8 text.
std::size_t width(const std::string& text) {
    // Counts every byte but UTF-8 continuation bytes (binary 10xxxxxx): "čt" is three bytes and
    // two characters.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xc0) != 0x80; }));
}

std::string aligned(const Rows& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t k = 0; k < row.size(); ++k) {
            // Rows may differ in length; a column is added when the first row reaching it is met.
            if (widths.size() <= k) widths.push_back(0);
            widths[k] = std::max(widths[k], width(row[k]));
        }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        // Pads each cell to its column's width plus two spaces, but not a row's last, so no line
        // gets trailing padding. In a column 6 wide, a cell of 4 gets 4 spaces.
        for (std::size_t k = 0; k < row.size(); ++k)
            line += row[k] +
                    (k + 1 < row.size() ? std::string(widths[k] - width(row[k]) + 2, ' ') : "");
        text += line + "\n";
    }
    return text;
}

} // namespace

// The status starts as refused, so a branch that sets only a reason refuses the link. The returned
// list pointer points into `lists`, which must outlive the result and not be reallocated
// meanwhile.
JudgedResult judged_result(std::string_view link, const std::vector<TeacherList>& lists,
                           const std::vector<std::string>& keys) {
    JudgedResult judged;
    auto read = read_result(link);
    if (const auto* refusal = std::get_if<ResultRefusal>(&read)) {
        judged.reason = refusal_reason(*refusal);
        return judged;
    }
    const ReadResult& got = std::get<ReadResult>(read);
    // Stored before the remaining checks, so that a result refused by them still shows its pupil
    // and score in the table.
    judged.result = got.result;
    bool named = false;
    // Goes on past a list with the right name and another CRC, as a later one of the same name may
    // match. A name the teacher has no list for is no refusal: the list stays null and verbs
    // appear by number.
    for (const TeacherList& list : lists) {
        if (list.name != got.result.list) continue;
        named = true;
        if (list.crc == got.result.crc && !judged.list) judged.list = &list;
    }
    using Status = JudgedResult::Status;
    if (named && !judged.list) {
        judged.reason = tr("a result of another list than the teacher's of this name");
    } else if (!got.mac) {
        judged.status = Status::unchecked;
        judged.reason = tr("no assignment");
    } else if (keys.empty()) {
        judged.status = Status::unchecked;
        judged.reason = tr("an assignment without its key");
    } else if (mac_holds(got, keys)) {
        judged.status = Status::checked;
    } else {
        judged.reason = tr("edited, or of an assignment with another key");
    }
    return judged;
}

Rows result_rows(const std::vector<JudgedResult>& judged) {
    Rows rows = {{tr("Pupil"), tr("Dictionary"), tr("Date"), tr("Kind"), tr("Right"), tr("Wrong"),
                  tr("Verbs missed"), tr("Status")}};
    for (const JudgedResult& one : judged) {
        if (!one.result) {
            // Seven blanks and the status keep the row at the header's eight columns.
            rows.push_back({"", "", "", "", "", "", "", status_text(one)});
            continue;
        }
        const PupilResult& result = *one.result;
        std::string missed;
        for (unsigned place : result.missed)
            missed += (missed.empty() ? "" : ", ") + verb_name(one.list, place);
        rows.push_back({result.pupil, result.list, date_text(result.date), kind_name(result.kind),
                        std::to_string(result.right), std::to_string(result.wrong), missed,
                        status_text(one)});
    }
    return rows;
}

Rows missed_verb_rows(const std::vector<JudgedResult>& judged) {
    struct Verb {
        std::string name;
        std::set<std::string> pupils;
    };
    std::map<std::pair<std::string, unsigned>, Verb> verbs;
    for (const JudgedResult& one : judged) {
        // Also guards the dereference below: judged_result leaves the refused status only after
        // storing a result.
        if (one.status == JudgedResult::Status::refused) continue;
        for (unsigned place : one.result->missed) {
            Verb& verb = verbs[{one.result->list, place}];
            if (verb.name.empty()) verb.name = verb_name(one.list, place);
            // A set of names counts a pupil once per verb, however many results they sent.
            verb.pupils.insert(one.result->pupil);
        }
    }
    // A map cannot be reordered, so its entries are copied out, already ordered by list name and
    // place. The stable sort keeps that order among equal counts: 3, 1, 3 becomes first, third,
    // second.
    std::vector<std::pair<std::pair<std::string, unsigned>, Verb>> sorted(verbs.begin(),
                                                                          verbs.end());
    // Most missed first; a tie by the list's name (the page orders names as Czech does, which for
    // one list's verbs is the same order) and the place.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.second.pupils.size() > b.second.pupils.size();
    });
    Rows rows = {{tr("Verb"), tr("Dictionary"), tr("Pupils who missed it")}};
    for (const auto& [key, verb] : sorted)
        rows.push_back({verb.name, key.first, std::to_string(verb.pupils.size())});
    return rows;
}

std::string results_csv(const std::vector<JudgedResult>& judged) {
    Rows rows = result_rows(judged);
    // A row without fields becomes a blank line between the two tables.
    rows.emplace_back();
    const Rows verbs = missed_verb_rows(judged);
    rows.insert(rows.end(), verbs.begin(), verbs.end());
    std::string text = "\xEF\xBB\xBF";
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) text += (k ? ";" : "") + csv_field(row[k]);
        text += "\r\n";
    }
    return text;
}

std::string results_text(const std::vector<JudgedResult>& judged) {
    // Each table is aligned by itself, so long pupil names do not widen the verb column.
    return aligned(result_rows(judged)) + "\n" + aligned(missed_verb_rows(judged));
}

} // namespace morvex::dict
