// HTML read as its text, and each character of a field judged by what a learner can type.
#include "wordlist/field_text.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "console/cp852.hpp"
#include "console/utf8.hpp"
#include "wordlist/form_names.hpp"
#include "wordlist/messages.hpp"
#include "wordlist/unicode_names.hpp"

namespace morvex::wordlist {

namespace {

constexpr char32_t BLANK = U' ';
constexpr char32_t NO_BREAK_SPACE = 0xA0;
constexpr char32_t LINE_FEED = U'\n';
// The most of a field a message repeats: a field of a file that is no word list may be as long as
// its line, and a message repeating it whole would fill screens.
constexpr std::size_t SHOWN_CHARS = 40;

// The C0 controls, DEL and the C1 controls. Tab, carriage return and line feed are among them, so
// a caller wanting a message of its own for line breaks has to test is_line_break first.
bool is_control(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool is_line_break(char32_t code) {
    return code == LINE_FEED || code == 0x2028 || code == 0x2029;
}

// Wider than is_unicode_space by the plain blank. A tab is not a blank here but a control
// character.
bool is_blank(char32_t code) {
    return code == BLANK || is_unicode_space(code);
}

// A field may be repeated in a message when it can neither act on the terminal nor hide a part of
// itself from the reader.
bool may_be_shown(const FieldChars& chars) {
    for (const TextChar& c : chars)
        if (is_control(c.code) || is_invisible(c.code) || is_line_break(c.code)) return false;
    return true;
}

// The text as a message repeats it, a long one cut short.
std::string shown_text(const FieldChars& chars) {
    // The length is counted in code points, before the text becomes UTF-8, so the cut cannot split
    // a character. A field of 41 characters shows its first 40 and the ellipsis.
    if (chars.size() <= SHOWN_CHARS) return utf8_of(chars);
    return utf8_of(FieldChars(chars.begin(), chars.begin() + SHOWN_CHARS)) + "…";
}

// The form's name, followed by its text where that may be shown.
std::string subject(VerbForm form, const FieldChars& chars) {
    // The form's name alone still tells the reader which field is meant when its text must not be
    // repeated.
    if (!may_be_shown(chars)) return form_name(form);
    return fill(tr("{1} {2}"), {form_name(form), quoted(shown_text(chars))});
}

std::string character_text(char32_t code) {
    std::string text;
    append_utf8(text, code);
    return text;
}

// The position is the one the character carries from its source, so it stays right after tags and
// entities before it have been taken out.
TsvProblem problem_at(const TextChar& c, std::string message) {
    return {c.line, c.column, std::move(message)};
}

// What to write instead of a character code page 852 lacks.
std::string replacement_hint(char32_t code) {
    static constexpr std::u32string_view APOSTROPHES = U"‘’‚‛′ʼ";
    static constexpr std::u32string_view QUOTES = U"“”„‟″";
    static constexpr std::u32string_view DASHES = U"‐‑‒–—―−";
    if (APOSTROPHES.find(code) != std::u32string_view::npos)
        return fill(tr("type {1} instead"), {"'"});
    if (QUOTES.find(code) != std::u32string_view::npos) return fill(tr("type {1} instead"), {"\""});
    if (DASHES.find(code) != std::u32string_view::npos) return fill(tr("type {1} instead"), {"-"});
    if (code == U'…') return fill(tr("type {1} instead"), {"..."});
    // The combining accents: a letter followed by one of these is two code points, and the
    // composed letter may well be in the code page where the accent alone is not.
    if (code >= 0x300 && code < 0x370)
        return tr("the accent is a character of its own here: save the text with composed "
                  "letters (Unicode NFC)");
    return tr("write the form without it");
}

struct NamedEntity {
    std::string_view name;
    char32_t code;
};

// Looked up by exact spelling, as upper and lower case name different letters: "Scaron" is Š and
// "scaron" is š. The array's size is written out, so a new entry needs the number raised too.
constexpr std::array<NamedEntity, 86> NAMED_ENTITIES = {{
    {"nbsp", 0xA0},    {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
    {"apos", '\''},    {"shy", 0xAD},      {"ensp", 0x2002},  {"emsp", 0x2003},  {"thinsp", 0x2009},
    {"zwnj", 0x200C},  {"zwj", 0x200D},    {"lrm", 0x200E},   {"rlm", 0x200F},   {"ndash", 0x2013},
    {"mdash", 0x2014}, {"hellip", 0x2026}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"sbquo", 0x201A},
    {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"bdquo", 0x201E}, {"euro", 0x20AC},  {"copy", 0xA9},
    {"reg", 0xAE},     {"trade", 0x2122},  {"deg", 0xB0},     {"sect", 0xA7},    {"times", 0xD7},
    {"divide", 0xF7},  {"laquo", 0xAB},    {"raquo", 0xBB},   {"middot", 0xB7},  {"bull", 0x2022},
    {"aacute", U'á'},  {"Aacute", U'Á'},   {"eacute", U'é'},  {"Eacute", U'É'},  {"iacute", U'í'},
    {"Iacute", U'Í'},  {"oacute", U'ó'},   {"Oacute", U'Ó'},  {"uacute", U'ú'},  {"Uacute", U'Ú'},
    {"yacute", U'ý'},  {"Yacute", U'Ý'},   {"ccaron", U'č'},  {"Ccaron", U'Č'},  {"dcaron", U'ď'},
    {"Dcaron", U'Ď'},  {"ecaron", U'ě'},   {"Ecaron", U'Ě'},  {"ncaron", U'ň'},  {"Ncaron", U'Ň'},
    {"rcaron", U'ř'},  {"Rcaron", U'Ř'},   {"scaron", U'š'},  {"Scaron", U'Š'},  {"tcaron", U'ť'},
    {"Tcaron", U'Ť'},  {"zcaron", U'ž'},   {"Zcaron", U'Ž'},  {"uring", U'ů'},   {"Uring", U'Ů'},
    {"auml", U'ä'},    {"Auml", U'Ä'},     {"ouml", U'ö'},    {"Ouml", U'Ö'},    {"uuml", U'ü'},
    {"Uuml", U'Ü'},    {"szlig", U'ß'},    {"ocirc", U'ô'},   {"Ocirc", U'Ô'},   {"lcaron", U'ľ'},
    {"Lcaron", U'Ľ'},  {"lacute", U'ĺ'},   {"Lacute", U'Ĺ'},  {"racute", U'ŕ'},  {"Racute", U'Ŕ'},
    {"acirc", U'â'},   {"Acirc", U'Â'},    {"euml", U'ë'},    {"Euml", U'Ë'},    {"iexcl", 0xA1},
    {"iquest", 0xBF},
}};

// The tags after which a browser starts a new line.
constexpr std::array<std::string_view, 20> LINE_BREAK_TAGS = {
    "br", "div", "p",  "li", "ul", "ol",    "tr",         "td",  "th", "hr",
    "h1", "h2",  "h3", "h4", "h5", "table", "blockquote", "pre", "dl", "dd"};

bool is_ascii_letter(char32_t code) {
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

bool is_ascii_digit(char32_t code) {
    return code >= '0' && code <= '9';
}

// The result is cut to one byte, so callers pass ASCII only: they have tested the character as a
// letter, a digit or '#' beforehand.
char lower_ascii(char32_t code) {
    return static_cast<char>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
}

// The code point an entity's name stands for, or nothing.
std::optional<char32_t> entity_code(const std::string& name) {
    // A numeric entity, such as "#233" or "#xE9", both of which give é. The name comes without its
    // "&" and ";".
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = std::string_view(name).substr(hex ? 2 : 1);
        // Seven digits give at most 0xFFFFFFF, so the sum below cannot overflow. Leading zeros
        // count towards the seven.
        if (digits.empty() || digits.size() > 7) return std::nullopt;
        unsigned long value = 0;
        for (char digit : digits) {
            const char d = lower_ascii(static_cast<unsigned char>(digit));
            unsigned v = 0;
            if (d >= '0' && d <= '9')
                v = static_cast<unsigned>(d - '0');
            else if (hex && d >= 'a' && d <= 'f')
                v = static_cast<unsigned>(d - 'a' + 10);
            else
                return std::nullopt;
            value = value * (hex ? 16 : 10) + v;
        }
        // Zero, values past the end of Unicode and the surrogate halves are no characters and
        // could not be written as UTF-8 text.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000))
            return std::nullopt;
        return static_cast<char32_t>(value);
    }
    for (const NamedEntity& entity : NAMED_ENTITIES)
        if (entity.name == name) return entity.code;
    return std::nullopt;
}

// The end of the tag opened at `open` (the index of its ">"), or 0 when "<" opens no tag.
std::size_t tag_end(const FieldChars& html, std::size_t open) {
    // A closing ">" stands at index 1 at the earliest, which leaves 0 free to mean that there is
    // no tag.
    const std::size_t first = open + 1;
    if (first >= html.size()) return 0;
    const char32_t lead = html[first].code;
    // Keeps a comparison such as "a < b" as text: a tag has a letter, "/" or "!" directly behind
    // its "<".
    if (!is_ascii_letter(lead) && lead != '/' && lead != '!') return 0;
    for (std::size_t i = first; i < html.size(); ++i) {
        if (html[i].code == '>') return i;
        // Another "<" before any ">" means the first one opened nothing; it stays text, and the
        // second is then judged by itself.
        if (html[i].code == '<') return 0;
    }
    return 0;
}

// Gives the name in lower case without slash or attributes: "</DIV>" gives "div" and "<br/>" gives
// "br". A comment's "<!--" gives an empty name, which matches no line-breaking tag.
std::string tag_name(const FieldChars& html, std::size_t open, std::size_t close) {
    std::size_t i = open + 1;
    if (i < close && html[i].code == '/') ++i;
    std::string name;
    for (; i < close && (is_ascii_letter(html[i].code) || is_ascii_digit(html[i].code)); ++i)
        name += lower_ascii(html[i].code);
    return name;
}

constexpr std::u32string_view MEDIA_REFERENCE = U"[sound:";

bool starts_media_reference(const FieldChars& html, std::size_t at) {
    // `at` must lie within the field, as it does at the one call; past the end the subtraction
    // would wrap round.
    if (html.size() - at < MEDIA_REFERENCE.size()) return false;
    for (std::size_t k = 0; k < MEDIA_REFERENCE.size(); ++k)
        if (html[at + k].code != MEDIA_REFERENCE[k]) return false;
    return true;
}

// `to` is exclusive, so a caller that wants the closing character included passes its index plus
// one.
FieldChars slice(const FieldChars& chars, std::size_t from, std::size_t to) {
    return FieldChars(chars.begin() + static_cast<std::ptrdiff_t>(from),
                      chars.begin() + static_cast<std::ptrdiff_t>(to));
}

// A place where a browser would start a new line, noted while the tags are removed and judged once
// the whole text is known.
struct LineBreak {
    std::size_t at;  // where in the text it stands
    std::size_t tag; // where in the HTML its tag starts
    std::size_t tag_end;
};

bool has_text(const FieldChars& text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i)
        if (!is_blank(text[i].code)) return true;
    return false;
}

// An HTML editor (Anki's) leaves no-break spaces at the end of a field, where a page shows
// nothing of them: they are left out with a note, not taken for a blank the learner must type.
void drop_editors_trailing_spaces(VerbForm form, FieldOutcome& outcome) {
    FieldChars& text = outcome.text;
    std::optional<TextChar> first_left_out;
    // The run is removed from the back, so the last character remembered is the leftmost of it,
    // and the note points to where the run begins. A plain blank ends the run and stays.
    for (; !text.empty() && text.back().code == NO_BREAK_SPACE; text.pop_back())
        first_left_out = text.back();
    if (first_left_out)
        outcome.notes.push_back(problem_at(
            *first_left_out, fill(tr("{1}: {2} at its end left out"),
                                  {subject(form, text), describe_character(NO_BREAK_SPACE)})));
}

} // namespace

std::string utf8_of(const FieldChars& chars) {
    std::string text;
    for (const TextChar& c : chars) append_utf8(text, c.code);
    return text;
}

// The plain blank is not among these: store_field looks here for the characters that only look
// like it. The line and paragraph separators belong to is_line_break instead.
bool is_unicode_space(char32_t code) {
    return code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x202F ||
           code == 0x205F || code == 0x3000;
}

// Soft hyphen, zero-width characters, direction marks, variation selectors and the byte order
// mark, among others: a learner would see the form without them and could never type a matching
// answer.
bool is_invisible(char32_t code) {
    return code == 0xAD || code == 0x34F || code == 0x61C || code == 0x180E ||
           (code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x2064) || (code >= 0x2066 && code <= 0x206F) ||
           (code >= 0xFE00 && code <= 0xFE0F) || code == 0xFEFF;
}

// One pass removes tags and media references and replaces entities, while each kept character
// holds its source position. Only then are the line breaks judged, since that takes the text on
// both sides, and last the trailing no-break spaces go. A tag that breaks no line simply vanishes:
// "w<b>en</b>t" becomes "went".
FieldOutcome html_to_text(VerbForm form, const FieldChars& html) {
    FieldOutcome outcome;
    std::vector<LineBreak> breaks;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const TextChar& c = html[i];
        if (c.code == '<') {
            // A "<" that opens no tag falls through the tests below and is kept as a character of
            // the text.
            if (const std::size_t close = tag_end(html, i); close != 0) {
                const std::string name = tag_name(html, i, close);
                // The break is placed by the length of the text so far: in "went<br>gone" it
                // stands at 4, before the "g". Closing tags count as well.
                for (std::string_view line_break : LINE_BREAK_TAGS)
                    if (name == line_break) breaks.push_back({outcome.text.size(), i, close});
                // Leaves `i` on the ">", which the loop's own step then passes; the entity and
                // media branches do the same.
                i = close;
                continue;
            }
        }
        if (c.code == '&') {
            std::size_t close = i + 1;
            // The bound allows names of up to 32 characters and keeps a stray "&" from searching
            // through a long field.
            while (close < html.size() && close - i <= 32 &&
                   (is_ascii_letter(html[close].code) || is_ascii_digit(html[close].code) ||
                    html[close].code == '#'))
                ++close;
            // Without a ";" directly behind the name, or with no name at all, the "&" is plain
            // text, as in "R&D".
            if (close < html.size() && html[close].code == ';' && close > i + 1) {
                std::string name;
                for (std::size_t k = i + 1; k < close; ++k) name += lower_ascii(html[k].code);
                // Named entities keep their case: &Scaron; is not &scaron;.
                std::string exact;
                // Narrowing to char loses nothing, as the search above passed only ASCII letters,
                // digits and '#'.
                for (std::size_t k = i + 1; k < close; ++k)
                    exact += static_cast<char>(html[k].code);
                const std::optional<char32_t> code = entity_code(exact[0] == '#' ? name : exact);
                if (!code) {
                    outcome.problem = problem_at(
                        c, fill(tr("{1} holds the HTML entity {2}, which names no character "
                                   "here: write the character itself"),
                                {form_name(form), quoted(utf8_of(slice(html, i, close + 1)))}));
                    return outcome;
                }
                // The decoded character goes straight into the text and is not read as HTML again:
                // "&lt;br&gt;" becomes the visible text "<br>", not a line break. It takes the
                // position of its "&".
                outcome.text.push_back({*code, c.line, c.column});
                i = close;
                continue;
            }
        }
        if (c.code == '[' && starts_media_reference(html, i)) {
            std::size_t close = i;
            while (close < html.size() && html[close].code != ']') ++close;
            // A reference that is never closed is not dropped; its "[" and what follows are read
            // on as text.
            if (close < html.size()) {
                const FieldChars reference = slice(html, i, close + 1);
                outcome.notes.push_back(problem_at(
                    c,
                    fill(tr("{1}: the media reference {2} left out, as it is no text"),
                         {form_name(form), may_be_shown(reference) ? quoted(shown_text(reference))
                                                                   : std::string("[sound:]")})));
                i = close;
                continue;
            }
        }
        outcome.text.push_back(c);
    }
    for (const LineBreak& line_break : breaks) {
        // A break matters only with text on both sides. "<div>go</div>" has breaks at 0 and 2 and
        // passes, and so does "go<br>&nbsp;", as blanks are no text; "went<br>gone" is refused.
        if (!has_text(outcome.text, 0, line_break.at) ||
            !has_text(outcome.text, line_break.at, outcome.text.size()))
            continue;
        // `tag_end` is the index of the ">", so the slice goes one further to include it.
        const FieldChars raw_tag = slice(html, line_break.tag, line_break.tag_end + 1);
        const std::string tag =
            may_be_shown(raw_tag)
                ? shown_text(raw_tag)
                : std::string("<").append(tag_name(html, line_break.tag, line_break.tag_end)) + ">";
        outcome.problem = problem_at(
            html[line_break.tag],
            fill(tr("{1} holds two forms on lines of their own, split by {2}: the drill takes "
                    "one form as the answer, so keep one"),
                 {subject(form, html), tag}));
        // The field is refused as a whole, so remarks on what was left out of it would only
        // distract from the problem.
        outcome.notes.clear();
        return outcome;
    }
    // Has to come before the text reaches store_field, which refuses a no-break space at the end
    // of a form.
    drop_editors_trailing_spaces(form, outcome);
    return outcome;
}

// Checks the text and converts it to code page 852, stopping at the first problem. The order of
// the checks decides which problem is reported: line breaks and control characters, invisible
// characters, misplaced Unicode spaces, characters the code page lacks, and last the length. The
// text is taken by value because its Unicode spaces are replaced on the way. `line` serves the
// length message alone, as the others take their position from a character.
StoredField store_field(VerbForm form, FieldChars text, std::size_t line) {
    StoredField stored;
    for (const TextChar& c : text) {
        // Tested before the control characters, because a line feed is one of them and would
        // otherwise get the less helpful message.
        if (is_line_break(c.code)) {
            stored.problem = problem_at(
                c, fill(tr("{1} holds a line break: a form is one line of text, so remove it"),
                        {form_name(form)}));
            return stored;
        }
        if (is_control(c.code)) {
            stored.problem =
                problem_at(c, fill(tr("{1} holds the control character {2}: remove it"),
                                   {form_name(form), describe_character(c.code)}));
            return stored;
        }
    }
    // A pass of its own, so a control character anywhere in the field is reported ahead of an
    // invisible one standing before it.
    for (const TextChar& c : text)
        if (is_invisible(c.code)) {
            stored.problem = problem_at(
                c, fill(tr("{1} holds {2}, which cannot be seen and which no learner types: "
                           "remove it"),
                        {form_name(form), describe_character(c.code)}));
            return stored;
        }
    // A Unicode space is accepted only between two characters that are not blanks, as in "be able"
    // with a no-break space. Two of them in a row are refused, since each counts as a blank beside
    // the other.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const TextChar c = text[i];
        if (!is_unicode_space(c.code)) continue;
        // Stays empty for a space between two words. The tests for the first and last position
        // come first, so the neighbours at `i - 1` and `i + 1` exist when they are read; a field
        // of a single such space is reported as starting with it.
        std::optional<Message> where;
        if (i == 0)
            where = untranslated("{1} starts with {2}, which looks like a blank but is not "
                                 "the blank a learner types: remove it");
        else if (i + 1 == text.size())
            where = untranslated("{1} ends with {2}, which looks like a blank but is not the "
                                 "blank a learner types: remove it");
        else if (is_blank(text[i - 1].code) || is_blank(text[i + 1].code))
            where = untranslated("{1} holds {2} beside a blank, which looks like a blank but is "
                                 "not the blank a learner types: remove it");
        if (where) {
            stored.problem =
                problem_at(c, fill(tr(*where), {subject(form, text), describe_character(c.code)}));
            return stored;
        }
    }
    // Between two words a Unicode space can only have meant the blank.
    std::vector<TextChar> made_plain;
    for (TextChar& c : text)
        if (is_unicode_space(c.code)) {
            // The original is saved before it is overwritten, because the note has to name the
            // character that stood there.
            made_plain.push_back(c);
            c.code = BLANK;
        }
    // Runs after all replacements, so every note repeats the field as it will be stored, with
    // plain blanks.
    for (const TextChar& c : made_plain)
        stored.notes.push_back(
            problem_at(c, fill(tr("{1}: {2} taken as a plain blank"),
                               {subject(form, text), describe_character(c.code)})));
    for (const TextChar& c : text) {
        const int byte = cp852_from_unicode(c.code);
        // A negative result means the code page has no such character. Nothing similar is put in
        // its place; the message suggests what to type.
        if (byte < 0) {
            stored.problem =
                problem_at(c, fill(tr("{1} holds {2} ({3}), which code page 852 lacks: {4}"),
                                   {subject(form, text), quoted(character_text(c.code)),
                                    describe_character(c.code), replacement_hint(c.code)}));
            return stored;
        }
        stored.cp852 += static_cast<char>(byte);
    }
    // One byte was stored for each character, so the size in bytes is also the number of
    // characters the message gives. It can only be compared here, once every character has been
    // converted.
    if (stored.cp852.size() > FIELD_TEXT_SIZE) {
        stored.problem =
            TsvProblem{line, 0,
                       fill(tr_n("{1} has {2} character, at most 12 fit",
                                 "{1} has {2} characters, at most 12 fit", stored.cp852.size()),
                            {subject(form, text), std::to_string(stored.cp852.size())})};
        // The notes about replaced blanks are dropped with the refused field, leaving the problem
        // alone to be reported.
        stored.notes.clear();
        return stored;
    }
    return stored;
}

} // namespace morvex::wordlist
