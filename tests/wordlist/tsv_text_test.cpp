// Reading word lists: the lines that make entries, the lines skipped, the separators, quotes,
// line ends and column names of the files teachers have, the message for each bad line; and
// entries written back as TSV lines that read back as the same entries.
#include <gtest/gtest.h>

#include "console/cp852.hpp"
#include "wordlist/dictionary_records.hpp"
#include "wordlist/tsv_readback.hpp"
#include "wordlist/tsv_text.hpp"

namespace morvex::wordlist {
namespace {

// Converts nothing: the arguments must be the bytes as stored, so a form with letters beyond ASCII
// has to come through _cp852, in whichever place it stands. The order is that of the standard
// columns.
Forms cp852_forms(std::string_view base, std::string_view czech, std::string_view past,
                  std::string_view participle) {
    // A string_view does not turn into a string by itself, hence the explicit copies. They also
    // let the result outlive the arguments.
    return {std::string(base), std::string(czech), std::string(past), std::string(participle)};
}

const Forms GO = cp852_forms("go", "jít"_cp852, "went", "gone");
const Forms BE = cp852_forms("be", "být"_cp852, "was", "been");
// The one shared verb whose Czech form has a blank inside, which the tests of no-break and other
// Unicode spaces compare with.
const Forms BECOME = cp852_forms("become", "stát se"_cp852, "became", "become");

// Each case has exactly one bad line and expects exactly one problem, with its message compared in
// full. Column 0 marks a problem of the line as a whole, such as its number of fields or a form
// that is too long.
TEST(TsvText, BadLinesAreNamedByLineAndColumnWithWhatIsWrong) {
    struct Case {
        std::string text;
        std::size_t line;
        std::size_t column;
        std::string message;
    };
    // This tail speaks of tabs even for "go jít went gone", where no separator is found and the
    // line counts as one field.
    const std::string fields_expected =
        ", expected 4 split by tabs: base form, Czech form, past simple, past participle";
    // Columns count characters of the line, not bytes: in "go jít went gone€", split by tabs, the
    // € is character 17, though í before it takes two bytes in UTF-8. Lengths are counted alike,
    // so thirteen č are 13 and not 26.
    const Case cases[] = {
        {"go\tjít\twent\n", 1, 0, "3 fields" + fields_expected},
        {"go\tjít\twent\tgone\tgone\n", 1, 0, "5 fields" + fields_expected},
        {"go jít went gone\n", 1, 0, "1 field" + fields_expected},
        {"   \n", 1, 0, "1 field" + fields_expected},
        {"# comment\n\ngo\tjít\n", 3, 0, "2 fields" + fields_expected},
        {"understanding\trozumět\tunderstood\tunderstood\n", 1, 0,
         "base form \"understanding\" has 13 characters, at most 12 fit"},
        {"go\tččččččččččččč\twent\tgone\n", 1, 0,
         "Czech form \"ččččččččččččč\" has 13 characters, at most 12 fit"},
        {"go\tjít\twent\tgone€\n", 1, 17,
         "past participle \"gone€\" holds \"€\" (U+20AC EURO SIGN), which code page 852 lacks: "
         "write the form without it"},
        {"go\tjít\twent\tgone’\n", 1, 17,
         "past participle \"gone’\" holds \"’\" (U+2019 RIGHT SINGLE QUOTATION MARK), which code "
         "page 852 lacks: type ' instead"},
        {"go\tjít\twent\tgo–ne\n", 1, 15,
         "past participle \"go–ne\" holds \"–\" (U+2013 EN DASH), which code page 852 lacks: type "
         "- instead"},
        {"go\tjít\twent\tgone\t\xE2\x80\xA6\n", 1, 0, "5 fields" + fields_expected},
        {"go\tjít\twe\x01nt\tgone\n", 1, 10,
         "past simple holds the control character U+0001 START OF HEADING: remove it"},
        {"go\tjít\twent\r\tgone\n", 1, 12,
         "past simple holds the control character U+000D CARRIAGE RETURN: remove it"},
        {"go\tjít\twent\tgone\x7F\n", 1, 17,
         "past participle holds the control character U+007F DELETE: remove it"},
        // A C1 control in UTF-8 is a control sequence to many terminals: it is not repeated.
        {"go\tj\xC2\x9B[2J\twent\tgone\n", 1, 5,
         "Czech form holds the control character U+009B CONTROL SEQUENCE INTRODUCER: remove it"},
        {"go\tjít\twent\t\xC2\x80gone\n", 1, 13,
         "past participle holds the control character U+0080 PADDING CHARACTER: remove it"},
        // A control character behind a character code page 852 lacks keeps the field unquoted.
        {"g\xE2\x82\xACo\x1B]0;x\x07\tjít\twent\tgone\n", 1, 4,
         "base form holds the control character U+001B ESCAPE: remove it"},
        // A byte order mark that is not the file's first is an invisible character.
        {"go\tjít\twent\tgone\n\xEF\xBB\xBF"
         "be\tbýt\twas\tbeen\n",
         2, 1,
         "base form holds U+FEFF ZERO WIDTH NO-BREAK SPACE, which cannot be seen and which no "
         "learner types: remove it"},
        // Bytes that are no UTF-8 in a file whose other letters are UTF-8: lines of two files.
        {"go\tjí\xFFt\twent\tgone\n", 1, 6,
         "the byte 0xFF is not UTF-8, though the file holds UTF-8 letters elsewhere: save the "
         "whole file as UTF-8 text"},
        {"be\tbýt\twas\tbeen\ngo\tjít\xC3\twent\tgone\n", 2, 7,
         "the byte 0xC3 is not UTF-8, though the file holds UTF-8 letters elsewhere: save the "
         "whole file as UTF-8 text"},
    };
    for (const Case& c : cases) {
        const TsvContent content = read_tsv(c.text);
        // Ends the test when the count is wrong, because the checks below read the first problem.
        ASSERT_EQ(content.problems.size(), 1u) << c.text;
        EXPECT_EQ(content.problems[0].line, c.line) << c.text;
        EXPECT_EQ(content.problems[0].column, c.column) << c.text;
        EXPECT_EQ(content.problems[0].message, c.message) << c.text;
        // One entry is allowed because some cases have a good line beside the bad one.
        EXPECT_TRUE(content.entries.size() <= 1) << c.text;
    }
}

// Bad lines do not stop the reading: of five lines, 2, 4 and 5 are reported, and 1 and 3 become
// entries.
TEST(TsvText, EveryBadLineGetsOneMessageAndGoodLinesStillCount) {
    const TsvContent content = read_tsv("go\tjít\twent\tgone\n"
                                        "be\tbýt\n"
                                        "do\tdělat\tdid\tdone\n"
                                        "understanding\t€\tx\n"
                                        "go\tjít\twent\tgone\tgone\n");
    ASSERT_EQ(content.problems.size(), 3u);
    EXPECT_EQ(content.problems[0].line, 2u);
    EXPECT_EQ(content.problems[1].line, 4u);
    // The fields are counted before their text is looked at: this line also has a base form of 13
    // characters and a €, but only its three fields are reported.
    EXPECT_EQ(content.problems[1].message.substr(0, 8), "3 fields");
    EXPECT_EQ(content.problems[2].line, 5u);
    EXPECT_EQ(content.entries.size(), 2u);
}

// Puts together what such exports mix: a byte order mark, settings behind #, empty lines, both CR
// LF and LF, and a last line without an end.
TEST(TsvText, ExportsOfSpreadsheetsAndFlashcardProgramsAreRead) {
    const TsvContent content = read_tsv("\xEF\xBB\xBF#separator:tab\r\n"
                                        "#html:false\r\n"
                                        "\r\n"
                                        "go\tjít\twent\tgone\r\n"
                                        "\n"
                                        "bear\tnést\tbore\tborne");
    EXPECT_TRUE(content.problems.empty());
    ASSERT_EQ(content.entries.size(), 2u);
    EXPECT_EQ(content.entries[0].line, 4u);
    EXPECT_EQ(content.entries[0].forms, GO);
    EXPECT_EQ(content.entries[1].line, 6u);
    EXPECT_EQ(content.entries[1].forms, cp852_forms("bear", "nést"_cp852, "bore", "borne"));
}

TEST(TsvText, FieldsAreTakenExactlyAndMayBeEmpty) {
    // Twelve characters fit however many UTF-8 bytes they take; blanks and case are kept.
    const TsvContent content = read_tsv("\t\t\t\n"
                                        " Go \tstát se\tČČČČČČČČČČČČ\tgot/gotten\n");
    EXPECT_TRUE(content.problems.empty());
    ASSERT_EQ(content.entries.size(), 2u);
    // Three tabs alone make an entry of four empty forms, whereas an empty line is skipped and a
    // line of blanks is refused as one field.
    EXPECT_EQ(content.entries[0].forms, cp852_forms("", "", "", ""));
    EXPECT_EQ(content.entries[1].forms,
              cp852_forms(" Go ", "stát se"_cp852, "ČČČČČČČČČČČČ"_cp852, "got/gotten"));
}

// Text without any verb is no problem for the reader, so a caller that needs entries has to look
// at their number, not only at the problems.
TEST(TsvText, EmptyTextHasNoEntries) {
    for (std::string_view text : {"", "\n", "\xEF\xBB\xBF", "# only a comment\n", "\r\n\r\n"}) {
        const TsvContent content = read_tsv(text);
        EXPECT_TRUE(content.entries.empty()) << text;
        EXPECT_TRUE(content.problems.empty()) << text;
    }
}

// The same two verbs as each kind of file writes them.
TEST(TsvText, SeparatorsQuotesAndLineEndsAreThoseTheLinesShow) {
    struct Case {
        std::string_view text;
        char32_t separator;
    };
    // Empty fields behind the fourth are dropped, as in the rows that end in tabs or semicolons; a
    // fifth field with text in it would be an error. The name in a #separator line is read without
    // regard to case.
    const Case cases[] = {
        {"go\tjít\twent\tgone\nbe\tbýt\twas\tbeen\n", U'\t'},
        {"go\tjít\twent\tgone\r\nbe\tbýt\twas\tbeen\r\n", U'\t'},
        {"go\tjít\twent\tgone\rbe\tbýt\twas\tbeen\r", U'\t'},
        {"go\tjít\twent\tgone\t\t\nbe\tbýt\twas\tbeen\t\n", U'\t'},
        {"\"go\"\t\"jít\"\t\"went\"\t\"gone\"\n\"be\"\tbýt\twas\t\"been\"\n", U'\t'},
        {"go;jít;went;gone\r\nbe;být;was;been\r\n", U';'},
        {"\"go\";\"jít\";\"went\";\"gone\";;\r\n\"be\";\"být\";\"was\";\"been\";;\r\n", U';'},
        {"go,jít,went,gone\nbe,být,was,been\n", U','},
        {"\"go\",\"jít\",went,gone\r\"be\",být,\"was\",been\r", U','},
        {"#separator:semicolon\ngo;jít;went;gone\nbe;být;was;been\n", U';'},
        {"#separator:Comma\ngo,jít,went,gone\nbe,být,was,been\n", U','},
    };
    for (const Case& c : cases) {
        const TsvContent content = read_tsv(c.text);
        EXPECT_EQ(problems_of(content), "") << c.text;
        EXPECT_EQ(forms_of(content), (std::vector<Forms>{GO, BE})) << c.text;
        // The separator found is reported as well, so that right forms reached with a wrongly
        // reported separator still fail.
        EXPECT_EQ(content.separator, c.separator) << c.text;
        // The checks above do not end the test, so without this guard a case that read fewer
        // entries would index past the end.
        if (content.entries.size() == 2) {
            const std::size_t header = c.text.starts_with('#') ? 1 : 0;
            EXPECT_EQ(content.entries[0].line, 1 + header) << c.text;
            EXPECT_EQ(content.entries[1].line, 2 + header) << c.text;
        }
    }
}

// Inside quotes a separator is text: "x;y" stays one form, and the comma in the first field does
// not sway the choice of the semicolon. Two quotes there stand for one, so "a""b" is read as a"b,
// while a pair with nothing between is an empty form.
TEST(TsvText, QuotedFieldsHoldSeparatorsAndDoubledQuotes) {
    const TsvContent content = read_tsv("\"stát se, být\";\"a\"\"b\";\"\";\"x;y\"\n"
                                        "go;jít;went;gone\n");
    EXPECT_EQ(problems_of(content), "");
    EXPECT_EQ(content.separator, U';');
    EXPECT_EQ(forms_of(content),
              (std::vector<Forms>{cp852_forms("stát se, být"_cp852, "a\"b", "", "x;y"), GO}));
}

// The place named is the one to mend: the opening quote when none closes it, the first character
// behind the closing quote when text follows it, and the line break when a form runs over it.
TEST(TsvText, QuotesThatDoNotCloseAreNamedWhereTheyOpen) {
    struct Case {
        std::string_view text;
        std::string problems;
    };
    // In the first case the quote is character 8, behind "go", a tab, "jít" and a tab. In the
    // second it closes at 13, so the blank at 14 is the text too many. In the third, "went" takes
    // 9 to 12 and the line break is character 13.
    const Case cases[] = {
        {"go\tjít\t\"went\tgone\nbe\tbýt\twas\tbeen\n",
         "1:8: the quote that opens this field is never closed: end the field with a quote, and "
         "write a quote inside it as two\n"},
        {"go\tjít\t\"went\" x\tgone\nbe\tbýt\twas\tbeen\n",
         "1:14: text after the quote that closes the field: write a quote inside a quoted field "
         "as two\n"},
        // A quoted field goes on over a line end, which no form may hold; the next line counts
        // from where the field ends.
        {"go\tjít\t\"went\nwent\"\tgone\nbe\tbýt\twas\n",
         "1:13: past simple holds a line break: a form is one line of text, so remove it\n"
         "3: 3 fields, expected 4 split by tabs: base form, Czech form, past simple, past "
         "participle\n"},
    };
    // Whole texts are compared, so an unclosed quote must give one message and no more for the
    // lines behind it.
    for (const Case& c : cases) EXPECT_EQ(problems_of(read_tsv(c.text)), c.problems) << c.text;
}

// The first line settles on tabs, so the second has one field. The message adds the hint because a
// split by semicolons would give exactly the four fields needed.
TEST(TsvText, ALineSplitInFourByAnotherSeparatorSaysSo) {
    const TsvContent content = read_tsv("go\tjít\twent\tgone\nbe;být;was;been\n");
    EXPECT_EQ(problems_of(content),
              "2: 1 field, expected 4 split by tabs: base form, Czech form, past simple, past "
              "participle; split by semicolons it has 4: name the separator with --separator\n");
}

TEST(TsvText, ForcedChoicesOverrideWhatTheLinesShow) {
    ReadOptions options;
    // With the comma forced, the semicolon is plain text: the line has the four fields "go;jít",
    // "went", "gone" and "x".
    options.separator = U',';
    const TsvContent commas = read_tsv("go;jít,went,gone,x\n", options);
    EXPECT_EQ(forms_of(commas),
              (std::vector<Forms>{cp852_forms("go;jít"_cp852, "went", "gone", "x")}));
    ReadOptions no_header;
    // These four words read like column names, and only this choice makes the row an entry. A
    // header_line of 0 means that no row was taken as names.
    no_header.header = false;
    const TsvContent kept = read_tsv("verb\tmeaning\tpast\tparticiple\n", no_header);
    EXPECT_EQ(kept.header_line, 0u);
    EXPECT_EQ(forms_of(kept),
              (std::vector<Forms>{cp852_forms("verb", "meaning", "past", "participle")}));
    ReadOptions header;
    // The first row is skipped because the choice says so. Two of its columns share the name
    // "tvar", and the columns below are still taken in the standard order.
    header.header = true;
    const TsvContent skipped = read_tsv("slovo\tvýznam\ttvar\ttvar\ngo\tjít\twent\tgone\n", header);
    EXPECT_EQ(skipped.header_line, 1u);
    EXPECT_EQ(forms_of(skipped), (std::vector<Forms>{GO}));
}

// Names may be Czech or English, in any case and in quotes, and the last one may be missing if the
// others stand in their places. Every case must give the same verb, whatever the order of its
// columns.
TEST(TsvText, AFirstRowOfColumnNamesIsSkippedAndOrdersTheColumns) {
    struct Case {
        std::string_view first_row;
        // Whether the names stand in another order than the standard one. It is both the value
        // expected of columns_reordered and the choice of how the verb's line is written below.
        bool reordered;
    };
    const Case cases[] = {
        {"Infinitiv\tČesky\tMinulý čas\tPříčestí", false},
        {"INFINITIV\tVÝZNAM\tMINULÝ ČAS\t", false},
        {"base form\tCzech\tpast simple\tpast participle", false},
        {"\"Sloveso\";\"Překlad\";\"2. tvar\";\"3. tvar\"", false},
        {"Infinitive,Past Simple,Past Participle,Czech", true},
        {"Česky\tInfinitiv\tMinulý čas\tPříčestí", true},
    };
    for (const Case& c : cases) {
        std::string text(c.first_row);
        // The verb's line must be split like the row of names. Looking for a semicolon, then a
        // comma, then falling back on a tab is enough, as no first row here mixes them.
        const char separator = c.first_row.find(';') != std::string_view::npos   ? ';'
                               : c.first_row.find(',') != std::string_view::npos ? ','
                                                                                 : '\t';
        // Puts the separator behind each cell and then overwrites the last one with the line feed:
        // "go;jít;went;gone;" ends in "gone" and a line end. That works because a separator is a
        // single byte.
        const auto line = [&](std::array<std::string_view, 4> cells) {
            std::string row;
            for (std::string_view cell : cells) row += std::string(cell) + separator;
            row.back() = '\n';
            return row;
        };
        text += '\n';
        if (!c.reordered) {
            text += line({"go", "jít", "went", "gone"});
        } else if (c.first_row.starts_with("Česky")) {
            // The cells must follow the names in the first row, here Czech before the base form;
            // in the other reordered case the Czech form comes last.
            text += line({"jít", "go", "went", "gone"});
        } else {
            text += line({"go", "went", "gone", "jít"});
        }
        const TsvContent content = read_tsv(text);
        EXPECT_EQ(problems_of(content), "") << text;
        EXPECT_EQ(content.header_line, 1u) << text;
        EXPECT_EQ(content.columns_reordered, c.reordered) << text;
        EXPECT_EQ(forms_of(content), (std::vector<Forms>{GO})) << text;
        ASSERT_EQ(content.entries.size(), 1u) << text;
        EXPECT_EQ(content.entries[0].line, 2u) << text;
    }
}

// The names come from a #columns line, so no row of the table is used up for them and header_line
// stays 0, though the columns are reordered.
TEST(TsvText, AFlashcardExportsColumnLineNamesTheColumnsOnce) {
    const TsvContent content = read_tsv("#separator:tab\n#html:false\n"
                                        "#columns:Infinitive\tPast\tParticiple\tCzech\n"
                                        "go\twent\tgone\tjít\n");
    EXPECT_EQ(problems_of(content), "");
    EXPECT_EQ(content.header_line, 0u);
    EXPECT_TRUE(content.columns_reordered);
    EXPECT_EQ(forms_of(content), (std::vector<Forms>{GO}));
    ASSERT_EQ(content.notes.size(), 1u);
    EXPECT_EQ(content.notes[0].line, 3u);
    // The numbers follow the order of the forms, not of the file: base form from column 1, Czech
    // form from 4, past simple from 2 and past participle from 3.
    EXPECT_EQ(content.notes[0].message,
              "the columns are taken in the order their names give: base form, Czech form, past "
              "simple and past participle from columns 1, 4, 2, 3");

    // With the names given once, a first entry that reads like names is an entry.
    const TsvContent named = read_tsv("#columns:a\tb\tc\td\nverb\tmeaning\tpast\tparticiple\n");
    EXPECT_EQ(named.header_line, 0u);
    EXPECT_EQ(named.entries.size(), 1u);
}

// Seven fields less the three named as the program's own leave the four forms, in the standard
// order. The empty tags at the end of the second verb's line do not change that.
TEST(TsvText, AFlashcardExportsOwnColumnsAreLeftOutWithANote) {
    // Exported with tags, deck and note ids: the forms in columns 2, 3, 5 and 6.
    const TsvContent content = read_tsv("#separator:tab\n#html:false\n"
                                        "#guid column:1\n#deck column:4\n#tags column:7\n"
                                        "a1B\tgo\tjít\tSlovesa\twent\tgone\tlekce1 nepravidelna\n"
                                        "c2D\tbear\tnést\tSlovesa\tbore\tborne\t\n");
    EXPECT_EQ(problems_of(content), "");
    EXPECT_EQ(forms_of(content),
              (std::vector<Forms>{GO, cp852_forms("bear", "nést"_cp852, "bore", "borne")}));
    ASSERT_EQ(content.notes.size(), 3u);
    EXPECT_EQ(content.notes[0].line, 5u);
    EXPECT_EQ(content.notes[0].message,
              "column 7 holds the flashcard program's own data, not a form: it is left out");
    EXPECT_EQ(content.notes[2].line, 3u);

    // A column named but missing from a short line takes nothing from it.
    const TsvContent short_line = read_tsv("#tags column:5\ngo\tjít\twent\tgone\n");
    EXPECT_EQ(problems_of(short_line), "");
    EXPECT_EQ(forms_of(short_line), (std::vector<Forms>{GO}));
}

// Two names are known but out of place, and x and y say nothing, so the columns can be neither
// reordered with certainty nor taken as they stand. The file is refused once, at its first row,
// instead of storing Czech forms as base forms.
TEST(TsvText, ColumnNamesInTheWrongPlacesWithoutAllFourAreRefused) {
    const TsvContent content = read_tsv("Czech\tInfinitive\tx\ty\njít\tgo\twent\tgone\n");
    EXPECT_EQ(problems_of(content),
              "1: column 1 is named \"Czech\", the Czech form, where the base form belongs: put "
              "the columns in the order base form, Czech form, past simple, past participle, or "
              "name all four\n");
}

// One word that could belong to a column name is not enough: "present" and "base" are followed by
// plain forms, so both lines stay verbs.
TEST(TsvText, AVerbIsNotTakenForColumnNames) {
    const TsvContent content = read_tsv("present\tpředstavit\tpresented\tpresented\n"
                                        "base\tzaložit\tbased\tbased\n");
    EXPECT_EQ(content.header_line, 0u);
    EXPECT_EQ(content.entries.size(), 2u);
}

// Tags are removed and entities become characters, so "be&#101;n" is "been". Quotes are resolved
// as well: the doubled ones around the style belong to the tag and go with it.
TEST(TsvText, AnExportsHtmlIsReadAsTheTextItShows) {
    const TsvContent content =
        read_tsv("#separator:tab\n#html:true\n"
                 "<b>go</b>\tjít\twent\tgone\n"
                 "become\tstát&nbsp;se\tbecame\tbecome\n"
                 "<div>be</div>\t\"<span style=\"\"color: red\"\">být</span>\"\twas\tbe&#101;n\n"
                 "do\td&ecaron;lat[sound:do.mp3]\tdid\tdone\n");
    EXPECT_EQ(problems_of(content), "");
    EXPECT_TRUE(content.html);
    EXPECT_EQ(
        forms_of(content),
        (std::vector<Forms>{GO, BECOME, BE, cp852_forms("do", "dělat"_cp852, "did", "done")}));
    ASSERT_EQ(content.notes.size(), 2u);
    EXPECT_EQ(content.notes[0].line, 4u);
    // Columns count the characters of the file, before any markup is taken out: "become" and a tab
    // take 7, "stát" 8 to 11, so the entity starts at 12.
    EXPECT_EQ(content.notes[0].column, 12u);
    EXPECT_EQ(content.notes[0].message,
              "Czech form \"stát se\": U+00A0 NO-BREAK SPACE taken as a plain blank");
    EXPECT_EQ(content.notes[1].line, 6u);
    // The entity for ě takes eight characters, 5 to 12, and "lat" three more, so the media
    // reference starts at 16.
    EXPECT_EQ(content.notes[1].column, 16u);
    EXPECT_EQ(content.notes[1].message,
              "Czech form: the media reference \"[sound:do.mp3]\" left out, as it is no text");
}

// A form that can be read in two ways, or that a learner could not type, is refused instead of
// guessed at. One pair of div tags around a form is accepted; a second line of text is what makes
// it an error.
TEST(TsvText, HtmlThatNoAnswerCanMatchIsRefusedWhereItStands) {
    struct Case {
        std::string_view line;
        std::string problem;
    };
    // The place is that of the markup in the file: "was" takes 8 to 10, so the br tag is at 11,
    // and the entity for the soft hyphen is at 14 because the one for í takes eight characters.
    const Case cases[] = {
        {"be\tbýt\twas<br>were\tbeen",
         "3:11: past simple \"was<br>were\" holds two forms on lines of their own, split by "
         "<br>: the drill takes one form as the answer, so keep one\n"},
        {"be\tbýt\t<div>was</div><div>were</div>\tbeen",
         "3:16: past simple \"<div>was</div><div>were</div>\" holds two forms on lines of their "
         "own, split by </div>: the drill takes one form as the answer, so keep one\n"},
        {"go\tjít\twent\t&nbsp;gone",
         "3:13: past participle \"\u00A0gone\" starts with U+00A0 NO-BREAK SPACE, which looks like "
         "a blank but is not the blank a learner types: remove it\n"},
        {"go\tj&iacute;t&shy;\twent\tgone",
         "3:14: Czech form holds U+00AD SOFT HYPHEN, which cannot be seen and which no learner "
         "types: remove it\n"},
        {"go\tjít\twent\tgone&hearts;",
         "3:17: past participle holds the HTML entity \"&hearts;\", which names no character "
         "here: write the character itself\n"},
    };
    for (const Case& c : cases) {
        const TsvContent content =
            read_tsv("#separator:tab\n#html:true\n" + std::string(c.line) + "\n");
        EXPECT_EQ(problems_of(content), c.problem) << c.line;
        EXPECT_TRUE(content.entries.empty()) << c.line;
        // A refused line leaves no notes either, so nothing is reported as changed in a form that
        // was not taken.
        EXPECT_TRUE(content.notes.empty()) << c.line;
    }
    // Without #html:true markup is text like any other.
    const TsvContent plain = read_tsv("<b>go</b>\tjít\twent\tgone\n");
    EXPECT_EQ(forms_of(plain),
              (std::vector<Forms>{cp852_forms("<b>go</b>", "jít"_cp852, "went", "gone")}));
}

// Only the end of a field is forgiving: the same space at its start is refused even in HTML, and
// one between words becomes a blank.
TEST(TsvText, TheNoBreakSpacesAnEditorLeavesAtAnHtmlFieldsEndAreLeftOutWithANote) {
    struct Case {
        std::string_view line;
        std::vector<std::string> notes;
    };
    // Three spellings of the space in a row give one note, at the first of them, column 7. In the
    // last case the end is trimmed before the inner space is replaced, so the first note still
    // quotes the form with its no-break space and the second with a plain blank.
    const Case cases[] = {
        {"go\tjít\twent\tgone&nbsp;",
         {"3:17: past participle \"gone\": U+00A0 NO-BREAK SPACE at its end left out"}},
        {"go\tjít&nbsp;&#160;\u00A0\twent\tgone",
         {"3:7: Czech form \"jít\": U+00A0 NO-BREAK SPACE at its end left out"}},
        {"become\tstát&nbsp;se&nbsp;\tbecame\tbecome",
         {"3:20: Czech form \"stát\u00A0se\": U+00A0 NO-BREAK SPACE at its end left out",
          "3:12: Czech form \"stát se\": U+00A0 NO-BREAK SPACE taken as a plain blank"}},
    };
    for (const Case& c : cases) {
        const TsvContent content =
            read_tsv("#separator:tab\n#html:true\n" + std::string(c.line) + "\n");
        EXPECT_EQ(problems_of(content), "") << c.line;
        ASSERT_EQ(content.entries.size(), 1u) << c.line;
        const Forms expected = c.line.starts_with("go") ? GO : BECOME;
        EXPECT_EQ(content.entries[0].forms, expected) << c.line;
        std::vector<std::string> notes;
        // Written out like the lines of problems_of, but with the column always, as every note
        // expected here has one.
        for (const TsvProblem& note : content.notes)
            notes.push_back(std::to_string(note.line) + ":" + std::to_string(note.column) + ": " +
                            note.message);
        EXPECT_EQ(notes, c.notes) << c.line;
    }
    // Plain text is taken exactly: there the same space is refused, as one the learner cannot
    // see, and a plain blank at the end is kept.
    EXPECT_NE(problems_of(read_tsv("go\tjít\twent\tgone\u00A0\n")), "");
    // The trimming is for no-break spaces alone: a plain blank is one a learner can type, so it
    // stays part of the form even in HTML.
    const TsvContent blank = read_tsv("#separator:tab\n#html:true\ngo\tjít\twent\tgone \n");
    EXPECT_EQ(forms_of(blank),
              (std::vector<Forms>{cp852_forms("go", "jít"_cp852, "went", "gone ")}));
}

// A space of another width is taken as a blank only between two words. At the start, at the end or
// beside a blank it is refused, as are characters that cannot be seen and accents that stand as
// characters of their own.
TEST(TsvText, UnicodeSpacesBetweenWordsBecomeBlanksAndAreRefusedElsewhere) {
    struct Case {
        std::string_view czech;
        std::string problem;
    };
    // "become" and its tab take 7 characters, so the Czech form starts at 8, the space behind
    // "stát" is at 12 and whatever follows "stát se" is at 15. A combining accent counts as a
    // character of its own.
    const Case cases[] = {
        {"stát\u00A0se", ""},
        {"stát\u202Fse", ""},
        {"stát\u2009se", ""},
        {"\u00A0stát se",
         "1:8: Czech form \"\u00A0stát se\" starts with U+00A0 NO-BREAK SPACE, which looks like a "
         "blank but is not the blank a learner types: remove it\n"},
        {"stát se\u3000",
         "1:15: Czech form \"stát se\u3000\" ends with U+3000 IDEOGRAPHIC SPACE, which looks like "
         "a blank but is not the blank a learner types: remove it\n"},
        {"stát \u00A0se",
         "1:13: Czech form \"stát \u00A0se\" holds U+00A0 NO-BREAK SPACE beside a blank, which "
         "looks like a blank but is not the blank a learner types: remove it\n"},
        {"stát\u200Bse",
         "1:12: Czech form holds U+200B ZERO WIDTH SPACE, which cannot be seen and which no "
         "learner types: remove it\n"},
        {"stát\u00ADse",
         "1:12: Czech form holds U+00AD SOFT HYPHEN, which cannot be seen and which no learner "
         "types: remove it\n"},
        {"\u202Estát se",
         "1:8: Czech form holds U+202E RIGHT-TO-LEFT OVERRIDE, which cannot be seen and which no "
         "learner types: remove it\n"},
        {"stát se\u0301",
         "1:15: Czech form \"stát se\u0301\" holds \"\u0301\" (U+0301 COMBINING ACUTE ACCENT), "
         "which code page 852 lacks: the accent is a character of its own here: save the text "
         "with composed letters (Unicode NFC)\n"},
    };
    for (const Case& c : cases) {
        const TsvContent content =
            read_tsv("become\t" + std::string(c.czech) + "\tbecame\tbecome\n");
        EXPECT_EQ(problems_of(content), c.problem) << c.czech;
        if (c.problem.empty()) {
            EXPECT_EQ(forms_of(content), (std::vector<Forms>{BECOME})) << c.czech;
            // A replaced space is never silent: the entry is taken, and one note names the place
            // of the change.
            ASSERT_EQ(content.notes.size(), 1u) << c.czech;
            EXPECT_EQ(content.notes[0].column, 12u) << c.czech;
        } else {
            EXPECT_TRUE(content.entries.empty()) << c.czech;
        }
    }
}

TEST(TsvText, LineHoldsTheFormsInUtf8WithoutTheBytesBehindThem) {
    VerbEntry entry;
    entry.store_field(VerbForm::base_form, "understand");
    // The shorter form goes over a longer one, whose remaining bytes must not show up in the line
    // written.
    entry.store_field(VerbForm::base_form, "go");
    entry.store_field(VerbForm::czech_form, "jít"_cp852);
    entry.store_field(VerbForm::past_simple, "went");
    // The past participle was never stored and is written as an empty field: its tab stays, so
    // that the line still has four fields.
    EXPECT_EQ(tsv_line(entry), "go\tjít\twent\t\n");
}

// Whatever a dictionary holds, its TSV text reads back as the same forms: forms the reader would
// take for quoted ones, comments or column names are written so that it does not.
TEST(TsvText, WrittenTextReadsBackAsTheSameEntries) {
    // The line numbers are 0 because these entries come from no file. The first looks like column
    // names, the second starts with the sign of a comment and holds quotes, and the fourth holds
    // the other separators.
    const std::vector<TsvEntry> entries = {
        {0, cp852_forms("verb", "meaning", "past", "participle")},
        {0, cp852_forms("#go", "\"jít\""_cp852, "we\"nt", "\"")},
        {0, cp852_forms("", "", "", "")},
        {0, cp852_forms("a;b", "c,d", "\"e;f\"", "g")},
        {0, GO},
    };
    VerbEntry buffer;
    const std::string text = tsv_text(whole_records(encode_entries(entries, buffer)));
    // With the names given on the first line, "verb" and its row cannot be taken for names. Quotes
    // go around a form that starts with # or with a quote, with the quotes inside doubled: a
    // single quote becomes four. The quote in the middle of we"nt and the separators other than
    // the tab need none.
    EXPECT_EQ(text, "#columns:base form\tCzech form\tpast simple\tpast participle\n"
                    "verb\tmeaning\tpast\tparticiple\n"
                    "\"#go\"\t\"\"\"jít\"\"\"\twe\"nt\t\"\"\"\"\n"
                    "\t\t\t\n"
                    "a;b\tc,d\t\"\"\"e;f\"\"\"\tg\n"
                    "go\tjít\twent\tgone\n");
    const TsvContent again = read_tsv(text);
    EXPECT_EQ(problems_of(again), "");
    // Only the forms are compared, since the entries read back have real line numbers instead of
    // 0.
    std::vector<Forms> expected;
    for (const TsvEntry& entry : entries) expected.push_back(entry.forms);
    EXPECT_EQ(forms_of(again), expected);
}

} // namespace
} // namespace morvex::wordlist
