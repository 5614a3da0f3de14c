// Decoded text split into lines, records and fields, the columns named and ordered, and each field
// made into a stored form.
#include "wordlist/tsv_text.hpp"

#include <algorithm>

#include "console/cp852.hpp"
#include "console/utf8.hpp"
#include "wordlist/column_names.hpp"
#include "wordlist/field_text.hpp"
#include "wordlist/form_names.hpp"
#include "wordlist/input_bounds.hpp"
#include "wordlist/messages.hpp"

namespace morvex::wordlist {

namespace {

constexpr char32_t QUOTE = U'"';
constexpr char COMMENT = '#';
// The order decides ties in usual_separator and which separator other_separator_hint names first.
constexpr std::array<char32_t, 3> USUAL_SEPARATORS = {U'\t', U';', U','};
// Written by tsv_text ahead of a first entry that reads like column names. The names are split by
// tabs because read_tsv parses the value of #columns: with the file's own separator.
constexpr std::string_view COLUMNS_LINE =
    "#columns:base form\tCzech form\tpast simple\tpast participle\n";

// A line of the decoded text, which it points into: a copy of every line would double what the
// reader holds.
struct Line {
    std::size_t number = 0;
    std::string_view text;
};

// The lines of valid UTF-8 text. A file with line feeds ends its lines with them, a carriage
// return before one being part of the line end; a file without any ends them with carriage
// returns, as old Mac programs wrote. No byte of a UTF-8 letter is either.
std::vector<Line> split_lines(std::string_view utf8) {
    const char line_end = utf8.find('\n') != std::string_view::npos ? '\n' : '\r';
    std::vector<Line> lines;
    // The line end of the last line starts no line of its own.
    for (std::size_t start = 0; start < utf8.size();) {
        const std::size_t end = std::min(utf8.find(line_end, start), utf8.size());
        std::string_view text = utf8.substr(start, end - start);
        if (line_end == '\n' && end < utf8.size() && text.ends_with('\r')) text.remove_suffix(1);
        lines.push_back(Line{lines.size() + 1, text});
        start = end + 1;
    }
    return lines;
}

std::u32string codes_of(std::string_view utf8) {
    std::u32string codes;
    while (!utf8.empty()) {
        char32_t code = 0;
        const std::size_t used = decode_utf8_char(utf8, code);
        codes += code;
        utf8.remove_prefix(used == 0 ? 1 : used);
    }
    return codes;
}

// Looks at the first character alone: a blank before "#" makes the line data, and so does a quote
// before it, which is how tsv_line protects a base form. Lines inside an open quoted field are not
// asked about, so there an empty line or a "#" is text.
bool is_skipped(const Line& line) {
    return line.text.empty() || line.text.front() == COMMENT;
}

// The characters keep the line and column they were read at, so that a later message about one of
// them can point into the file even after doubled quotes or line ends have shifted the text.
struct Field {
    FieldChars chars;
};

// `line` is where the record starts, though a quoted field may end it further down. With a
// `problem` set, `fields` holds just what was read before it and its count means nothing.
struct Record {
    std::size_t line = 0;
    std::vector<Field> fields;
    std::optional<TsvProblem> problem;
};

// The records from line index `first` on, one at a time, each of one line but where a quoted
// field goes on: a file's records together would hold every character with its place.
class RecordReader {
  public:
    RecordReader(const std::vector<Line>& lines, std::size_t first, char32_t separator)
        : lines_(lines), index_(first), separator_(separator) {}

    // The next record, or nothing after the last.
    std::optional<Record> next();

  private:
    bool quoted_field(Field& field, Record& record);
    void next_line();

    const std::vector<Line>& lines_;
    std::size_t index_;
    char32_t separator_;
    bool stopped_ = false; // at a quote that opens the rest of the file
    std::u32string text_;
    std::size_t line_ = 0;
    std::size_t at_ = 0;
};

void RecordReader::next_line() {
    text_ = codes_of(lines_[index_].text);
    line_ = lines_[index_].number;
    at_ = 0;
}

// The quoted field opening at the current character, closed or not; false when the rest of the
// file is no record.
bool RecordReader::quoted_field(Field& field, Record& record) {
    const std::size_t open_line = line_, open_column = at_ + 1;
    ++at_;
    for (;;) {
        // No field is longer than a word list's line: a quote opening one lost its closing quote.
        const bool too_long = field.chars.size() > WORD_LIST_BOUNDS.line_bytes;
        if (too_long || (at_ == text_.size() && index_ + 1 == lines_.size())) {
            record.problem = TsvProblem{
                open_line, open_column,
                tr("the quote that opens this field is never closed: end the field with a "
                   "quote, and write a quote inside it as two")};
            return false;
        }
        if (at_ == text_.size()) {
            // A quoted field goes on over the line end, which becomes its own.
            field.chars.push_back({U'\n', line_, at_ + 1});
            ++index_;
            next_line();
            continue;
        }
        const char32_t code = text_[at_];
        if (code == QUOTE && at_ + 1 < text_.size() && text_[at_ + 1] == QUOTE) {
            field.chars.push_back({QUOTE, line_, at_ + 1});
            at_ += 2;
        } else if (code == QUOTE) {
            ++at_;
            return true;
        } else {
            field.chars.push_back({code, line_, at_ + 1});
            ++at_;
        }
    }
}

std::optional<Record> RecordReader::next() {
    while (!stopped_ && index_ < lines_.size() && is_skipped(lines_[index_])) ++index_;
    if (stopped_ || index_ >= lines_.size()) return std::nullopt;
    Record record;
    record.line = lines_[index_].number;
    next_line();
    for (bool more = true; more;) {
        Field field;
        if (at_ < text_.size() && text_[at_] == QUOTE) {
            if (!quoted_field(field, record)) {
                stopped_ = true;
                return record;
            }
            if (at_ < text_.size() && text_[at_] != separator_) {
                record.problem = TsvProblem{line_, at_ + 1,
                                            tr("text after the quote that closes the field: "
                                               "write a quote inside a quoted field as two")};
                break;
            }
        } else {
            while (at_ < text_.size() && text_[at_] != separator_) {
                field.chars.push_back({text_[at_], line_, at_ + 1});
                ++at_;
            }
        }
        record.fields.push_back(std::move(field));
        more = at_ < text_.size();
        ++at_;
    }
    ++index_;
    // Spreadsheets end rows with the separators of empty columns further right.
    while (record.fields.size() > VERB_FORMS.size() && record.fields.back().chars.empty())
        record.fields.pop_back();
    return record;
}

// The separator that gives the most lines four fields, or failing that two or more; tabs before
// semicolons before commas where they tie.
char32_t usual_separator(const std::vector<Line>& lines, std::size_t first) {
    char32_t best = USUAL_SEPARATORS[0];
    std::pair<std::size_t, std::size_t> best_score{0, 0};
    for (char32_t separator : USUAL_SEPARATORS) {
        std::pair<std::size_t, std::size_t> score{0, 0};
        RecordReader records(lines, first, separator);
        while (const std::optional<Record> record = records.next()) {
            if (record->problem) continue;
            score.first += record->fields.size() == VERB_FORMS.size();
            score.second += record->fields.size() >= 2;
        }
        if (score > best_score) {
            best_score = score;
            best = separator;
        }
    }
    return best;
}

// Enough for the ASCII keys and flags of header lines; letters with diacritics stay as they are.
std::u32string lower_ascii(std::u32string text) {
    for (char32_t& code : text)
        if (code >= U'A' && code <= U'Z') code = code - U'A' + U'a';
    return text;
}

std::string utf8_text(std::u32string_view text) {
    std::string utf8;
    for (char32_t code : text) append_utf8(utf8, code);
    return utf8;
}

// A header line's value as a message may repeat it: up to a character that would act on the
// terminal or hide text, as a file that is no export at all may hold anything.
std::string shown_value(std::u32string_view value) {
    // Stops at 40 characters or at the first control character, invisible character or Unicode
    // line or paragraph separator; the ellipsis shows that something was cut. A value of 41 plain
    // letters is shown as 40 and the ellipsis.
    std::size_t end = 0;
    while (end < value.size() && end < 40 && value[end] >= 0x20 &&
           !(value[end] >= 0x7F && value[end] <= 0x9F) && !is_invisible(value[end]) &&
           value[end] != 0x2028 && value[end] != 0x2029)
        ++end;
    return utf8_text(value.substr(0, end)) + (end < value.size() ? "…" : "");
}

// The header lines of a flashcard program's export: "#key:value" before the first entry.
struct FileHeader {
    // Empty when no line gave one or the last one named none the tool knows; read_tsv then falls
    // back on usual_separator unless the user chose.
    std::optional<char32_t> separator;
    std::optional<bool> html;
    // Holds the text after the colon, not the whole line, with the number of the line it came
    // from, so that parse_records can split it like a row.
    std::optional<Line> columns;
    // The columns a flashcard program's export adds beside the fields (its tags, deck, note type,
    // note id), each named by a "#tags column:N" line: by number from 1, with the line's number.
    std::vector<std::pair<std::size_t, std::size_t>> extra_columns;
    std::vector<TsvProblem> problems;
    // Equal to the number of lines when the file has nothing but header and empty lines.
    std::size_t first_data = 0; // the index of the first line after the header
};

// Gives digits alone as a number from 1 up; an empty value, a blank, a sign or 0 gives none.
// Callers subtract 1 from it, so 0 must not get through.
std::optional<std::size_t> column_number(const std::u32string& value) {
    std::size_t number = 0;
    for (const char32_t c : value) {
        // The limit is tested before the next digit is added, which keeps a long run of digits
        // from overflowing: the largest number accepted is 10009.
        if (c < U'0' || c > U'9' || number > 1000) return std::nullopt;
        number = number * 10 + (c - U'0');
    }
    return number >= 1 ? std::optional<std::size_t>(number) : std::nullopt;
}

FileHeader file_header(const std::vector<Line>& lines) {
    FileHeader header;
    std::size_t index = 0;
    for (; index < lines.size() && is_skipped(lines[index]); ++index) {
        const std::u32string text = codes_of(lines[index].text);
        const std::size_t colon = text.find(U':');
        if (text.empty() || colon == std::u32string::npos) continue;
        const std::u32string key = lower_ascii(text.substr(1, colon - 1));
        const std::u32string value = text.substr(colon + 1);
        if (key == U"separator") {
            header.separator = separator_named(utf8_text(value));
            if (!header.separator)
                header.problems.push_back(
                    {lines[index].number, 0,
                     fill(tr("#separator:{1} names no separator the tool reads: export with "
                             "tabs, semicolons or commas"),
                          {shown_value(value)})});
        } else if (key == U"html") {
            const std::u32string flag = lower_ascii(value);
            if (flag == U"true" || flag == U"false")
                header.html = flag == U"true";
            else
                header.problems.push_back(
                    {lines[index].number, 0,
                     fill(tr("#html:{1} says neither true nor false"), {shown_value(value)})});
        } else if (key == U"columns") {
            const std::string_view line = lines[index].text;
            header.columns = Line{lines[index].number, line.substr(line.find(':') + 1)};
        } else if (key == U"tags column" || key == U"deck column" || key == U"notetype column" ||
                   key == U"guid column") {
            // Kept last column first, so that taking them out leaves the others' numbers as
            // they count from the line's start; a list of four needs no sort of its own.
            if (const std::optional<std::size_t> column = column_number(value)) {
                auto& extra = header.extra_columns;
                const auto later = std::find_if(extra.begin(), extra.end(), [&](const auto& known) {
                    return known.first < *column;
                });
                extra.emplace(later, *column, lines[index].number);
            }
        }
    }
    header.first_data = index;
    return header;
}

// The flashcard program's own columns are no forms: taken out of every record.
void leave_out_extra_columns(Record& record, const FileHeader& header) {
    for (const auto& [column, line] : header.extra_columns)
        if (column <= record.fields.size())
            record.fields.erase(record.fields.begin() + static_cast<long>(column - 1));
}

void note_extra_columns(const FileHeader& header, TsvContent& content) {
    for (const auto& [column, line] : header.extra_columns) {
        content.notes.push_back(
            {line, 0,
             fill(tr("column {1} holds the flashcard program's own data, not a form: it is left "
                     "out"),
                  {std::to_string(column)})});
    }
}

std::u32string codes_of(const FieldChars& chars) {
    std::u32string text;
    for (const TextChar& c : chars) text += c.code;
    return text;
}

// Meant for recognising column names: the problems and notes of the HTML conversion are dropped
// here, and read_record collects those of the entries itself.
std::vector<std::u32string> cells_of(const Record& record, bool html) {
    std::vector<std::u32string> cells;
    for (const Field& field : record.fields)
        cells.push_back(
            codes_of(html ? html_to_text(VerbForm::base_form, field.chars).text : field.chars));
    return cells;
}

// The columns' order that named columns give, or a problem when names stand in other columns
// than their forms' without naming all four.
struct ColumnOrder {
    // Indexed by form, holding the column from 0. A row "Czech form, base form, past simple, past
    // participle" gives {1, 0, 2, 3}.
    std::array<std::size_t, 4> column_of_form{0, 1, 2, 3};
    bool reordered = false;
    std::optional<TsvProblem> problem;
};

ColumnOrder column_order(const std::vector<std::u32string>& cells, std::size_t line) {
    ColumnOrder order;
    const ColumnNames names = column_names(cells);
    // With all four named, any order is clear and is followed. With fewer, a moved name leaves the
    // place of the others open, so the loop below accepts names just where their form belongs and
    // ignores columns without a known name.
    if (names.names_every_form()) {
        order.column_of_form = names.columns_of_forms();
        order.reordered = order.column_of_form != std::array<std::size_t, 4>{0, 1, 2, 3};
        return order;
    }
    for (std::size_t column = 0; column < names.forms.size(); ++column) {
        const auto& form = names.forms[column];
        if (!form || form_index(*form) == column) continue;
        order.problem = TsvProblem{
            line, 0,
            fill(tr("column {1} is named {2}, the {3}, where the {4} belongs: put the columns "
                    "in the order base form, Czech form, past simple, past participle, or name "
                    "all four"),
                 {std::to_string(column + 1), quoted(shown_value(cells[column])), form_name(*form),
                  form_name(VERB_FORMS[column])})};
        return order;
    }
    return order;
}

// A hint for a line with the wrong number of fields that another separator would split in four.
std::string other_separator_hint(const Line& line, char32_t separator) {
    for (char32_t other : USUAL_SEPARATORS) {
        if (other == separator) continue;
        const std::vector<Line> alone{line};
        const std::optional<Record> record = RecordReader(alone, 0, other).next();
        if (record && !record->problem && record->fields.size() == VERB_FORMS.size())
            return fill(tr("; split by {1} it has 4: name the separator with --separator"),
                        {separator_label(other)});
    }
    return {};
}

// Takes the index from the number, which holds for the full list split_lines made, not for a part
// of it.
const Line* line_numbered(const std::vector<Line>& lines, std::size_t number) {
    return number >= 1 && number <= lines.size() ? &lines[number - 1] : nullptr;
}

// The count is what is left after empty fields at the end and the flashcard program's columns are
// gone, so it can be lower than what the file shows.
std::string field_count_problem(const Record& record, char32_t separator,
                                const std::vector<Line>& lines) {
    const std::size_t count = record.fields.size();
    std::string message =
        fill(tr_n("{1} field, expected 4 split by {2}: base form, Czech form, past simple, past "
                  "participle",
                  "{1} fields, expected 4 split by {2}: base form, Czech form, past simple, past "
                  "participle",
                  count),
             {std::to_string(count), separator_label(separator)});
    if (const Line* line = line_numbered(lines, record.line); line != nullptr)
        message += other_separator_hint(*line, separator);
    return message;
}

// The record's entry, or its first problem; the notes of a stored line join the content's.
void read_record(const Record& record, const ColumnOrder& order, TsvContent& content,
                 const std::vector<Line>& lines) {
    // Comes before the count, as a broken record has too few fields and would get a second,
    // misleading message.
    if (record.problem) {
        content.problems.push_back(*record.problem);
        return;
    }
    if (record.fields.size() != VERB_FORMS.size()) {
        content.problems.push_back(
            {record.line, 0, field_count_problem(record, content.separator, lines)});
        return;
    }
    TsvEntry entry;
    entry.line = record.line;
    // Held back until all four forms are stored: a line that fails at its third form must not
    // leave notes about the first two.
    std::vector<TsvProblem> notes;
    for (VerbForm form : VERB_FORMS) {
        const Field& field = record.fields[order.column_of_form[form_index(form)]];
        FieldChars text = field.chars;
        // Markup is turned into text before store_field sees it, so that what is checked and
        // converted is the text a reader would see.
        if (content.html) {
            FieldOutcome shown = html_to_text(form, field.chars);
            if (shown.problem) {
                content.problems.push_back(*shown.problem);
                return;
            }
            notes.insert(notes.end(), shown.notes.begin(), shown.notes.end());
            text = std::move(shown.text);
        }
        StoredField stored = store_field(form, std::move(text), record.line);
        if (stored.problem) {
            content.problems.push_back(*stored.problem);
            return;
        }
        notes.insert(notes.end(), stored.notes.begin(), stored.notes.end());
        // Placed by form, not by column, so entries are in record order however the file orders
        // its columns.
        entry.forms[form_index(form)] = std::move(stored.cp852);
    }
    content.entries.push_back(std::move(entry));
    content.notes.insert(content.notes.end(), notes.begin(), notes.end());
}

// Works byte by byte, as no byte of a longer UTF-8 character equals the quote. It undoes what
// parse_records does: a"b becomes "a""b".
std::string quoted_field(std::string_view utf8) {
    std::string field(1, '"');
    for (char c : utf8) {
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

} // namespace

// The name must match whole, and an unknown or empty one gives nothing. The pipe, colon and blank
// can be named here though usual_separator does not try them.
std::optional<char32_t> separator_named(std::string_view name) {
    std::string folded;
    for (char c : name) folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (folded == "tab" || folded == "\t") return U'\t';
    if (folded == "semicolon" || folded == ";") return U';';
    if (folded == "comma" || folded == ",") return U',';
    if (folded == "pipe" || folded == "|") return U'|';
    if (folded == "colon" || folded == ":") return U':';
    if (folded == "space" || folded == " ") return U' ';
    return std::nullopt;
}

std::string separator_label(char32_t separator) {
    switch (separator) {
    case U'\t':
        return tr("tabs");
    case U';':
        return tr("semicolons");
    case U',':
        return tr("commas");
    case U' ':
        return tr("blanks");
    default: {
        std::string character;
        append_utf8(character, separator);
        return fill(tr("{1} characters"), {quoted(character)});
    }
    }
}

TsvContent read_tsv(std::string_view bytes, const ReadOptions& options) {
    TsvContent content;
    DecodedText decoded = decode_text(bytes, options.encoding);
    content.encoding = decoded.encoding;
    if (!decoded.problems.empty()) {
        content.problems = std::move(decoded.problems);
        return content;
    }
    const std::vector<Line> lines = split_lines(decoded.utf8);
    content.line_count = lines.size();

    FileHeader header = file_header(lines);
    content.problems = std::move(header.problems);
    content.separator = options.separator  ? *options.separator
                        : header.separator ? *header.separator
                                           : usual_separator(lines, header.first_data);
    content.html = options.html.value_or(header.html.value_or(false));

    note_extra_columns(header, content);
    RecordReader records(lines, header.first_data, content.separator);
    const auto next_record = [&] {
        std::optional<Record> record = records.next();
        if (record) leave_out_extra_columns(*record, header);
        return record;
    };
    ColumnOrder order;
    if (header.columns) {
        const std::vector<Line> columns{*header.columns};
        const std::optional<Record> names = RecordReader(columns, 0, content.separator).next();
        if (names && !names->problem)
            order = column_order(cells_of(*names, content.html), header.columns->number);
    }
    std::optional<Record> record = next_record();
    if (record && !record->problem && options.header != false) {
        const std::vector<std::u32string> cells = cells_of(*record, content.html);
        const bool names_columns =
            options.header == true || (!header.columns && column_names(cells).names_columns());
        if (names_columns) {
            content.header_line = record->line;
            if (!header.columns) order = column_order(cells, record->line);
            record = next_record();
        }
    }
    if (order.problem) content.problems.push_back(*order.problem);
    content.columns_reordered = order.reordered;
    if (order.reordered) {
        std::string columns;
        for (std::size_t column : order.column_of_form)
            columns += (columns.empty() ? "" : ", ") + std::to_string(column + 1);
        content.notes.push_back(
            {content.header_line != 0 ? content.header_line : header.columns->number, 0,
             fill(tr("the columns are taken in the order their names give: base form, Czech "
                     "form, past simple and past participle from columns {1}"),
                  {columns})});
    }
    for (; record; record = next_record()) read_record(*record, order, content, lines);
    return content;
}

std::string tsv_line(const VerbEntry& entry) {
    std::string line;
    for (VerbForm form : VERB_FORMS) {
        // Four empty forms give three tabs, a line that is not empty and so is read back as four
        // empty fields.
        if (form != VerbForm::base_form) line += '\t';
        const std::string text = cp852_to_utf8(entry.field(form));
        // These are the two places where parse_records would misread plain text: a quote at the
        // start of any field, and "#" at the start of the line, where just the base form can
        // stand.
        const bool quote =
            text.starts_with('"') || (form == VerbForm::base_form && text.starts_with('#'));
        line += quote ? quoted_field(text) : text;
    }
    line += '\n';
    return line;
}

std::string tsv_text(const std::vector<VerbEntry>& records) {
    std::string text;
    // One look at the first entry is enough, as read_tsv tests no later row for names.
    if (!records.empty()) {
        std::vector<std::u32string> cells;
        for (VerbForm form : VERB_FORMS) {
            std::u32string cell;
            // The byte is taken as unsigned, since a negative value from 0x80 up would index
            // outside the table.
            for (unsigned char byte : records[0].field(form)) cell += CP852_GLYPHS[byte];
            cells.push_back(std::move(cell));
        }
        // Read back, the first entry would be taken for the names of the columns.
        if (column_names(cells).names_columns()) text = COLUMNS_LINE;
    }
    for (const VerbEntry& record : records) text += tsv_line(record);
    return text;
}

} // namespace morvex::wordlist
