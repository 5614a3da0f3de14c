// Reading TSV text: the lines that make entries, the lines skipped, and the message for each bad
// line; and entries written back as TSV lines.
#include <gtest/gtest.h>

#include "console/cp852.hpp"
#include "morvex-dict/tsv_text.hpp"

namespace morvex::dict {
namespace {

// The order is that of the TSV columns. Nothing is converted here: a Czech form must arrive in
// code page 852 already, hence the _cp852 literals at the callers.
std::array<std::string, 4> cp852_forms(std::string_view base, std::string_view czech,
                                       std::string_view past, std::string_view participle) {
    return {std::string(base), std::string(czech), std::string(past), std::string(participle)};
}

// Each text holds exactly one bad line, and the whole message is compared, so a change of wording
// in the reader has to be made here too.
TEST(TsvText, BadLinesAreNamedByLineWithWhatIsWrong) {
    struct Case {
        std::string text;
        std::size_t line;
        std::string message;
    };
    // The count and its noun come before this tail, "1 field" but "3 fields".
    const std::string fields_expected =
        ", expected 4 split by tabs: base form, Czech form, past simple, past participle";
    const Case cases[] = {
        {"go\tjít\twent\n", 1, "3 fields" + fields_expected},
        {"go\tjít\twent\tgone\t\n", 1, "5 fields" + fields_expected},
        {"go jít went gone\n", 1, "1 field" + fields_expected},
        {"   \n", 1, "1 field" + fields_expected},
        {"# comment\n\ngo\tjít\n", 3, "2 fields" + fields_expected},
        {"understanding\trozumět\tunderstood\tunderstood\n", 1,
         "base form \"understanding\" has 13 characters, at most 12 fit"},
        {"go\tččččččččččččč\twent\tgone\n", 1,
         "Czech form \"ččččččččččččč\" has 13 characters, at most 12 fit"},
        {"go\tjít\twent\tgone€\n", 1,
         "past participle \"gone€\" holds \"€\" (U+20AC), which code page 852 lacks"},
        {"go\tjí\xFFt\twent\tgone\n", 1, "Czech form holds bytes that are not UTF-8"},
        {"go\tjít\xC3\twent\tgone\n", 1, "Czech form holds bytes that are not UTF-8"},
        {"go\tjít\twe\x01nt\tgone\n", 1, "past simple holds the control character U+0001"},
        {"go\tjít\twent\r\tgone\n", 1, "past simple holds the control character U+000D"},
        {"go\tjít\twent\tgone\x7F\n", 1, "past participle holds the control character U+007F"},
        // A C1 control in UTF-8 is a control sequence to many terminals: it is not repeated.
        {"go\tj\xC2\x9B[2J\twent\tgone\n", 1, "Czech form holds the control character U+009B"},
        {"go\tjít\twent\t\xC2\x80gone\n", 1, "past participle holds the control character U+0080"},
        // A control character behind a character code page 852 lacks keeps the field unquoted.
        {"g\xE2\x82\xACo\x1B]0;x\x07\tjít\twent\tgone\n", 1,
         "base form holds the control character U+001B"},
        {"go\tjít\twent\tgone\n\xEF\xBB\xBF"
         "be\tbýt\twas\tbeen\n",
         2,
         "base form \"\xEF\xBB\xBF"
         "be\" holds \"\xEF\xBB\xBF\" (U+FEFF), which code page 852 lacks"},
    };
    for (const Case& c : cases) {
        const TsvContent content = read_tsv(c.text);
        // The assertion stops the test here because the next lines index the first problem. It
        // also proves that a field with two faults, such as the "€" and the escape character in
        // one base form, gives a single message.
        ASSERT_EQ(content.problems.size(), 1u) << c.text;
        EXPECT_EQ(content.problems[0].line, c.line) << c.text;
        EXPECT_EQ(content.problems[0].message, c.message) << c.text;
    }
}

TEST(TsvText, EveryBadLineGetsOneMessageAndGoodLinesStillCount) {
    const TsvContent content = read_tsv("go\tjít\twent\tgone\n"
                                        "be\tbýt\n"
                                        "do\tdělat\tdid\tdone\n"
                                        "understanding\t€\tx\n"
                                        "go\tjít\twent\tgone\tgone\n");
    ASSERT_EQ(content.problems.size(), 3u);
    EXPECT_EQ(content.problems[0].line, 2u);
    EXPECT_EQ(content.problems[1].line, 4u);
    EXPECT_EQ(content.problems[1].message.substr(0, 8), "3 fields");
    EXPECT_EQ(content.problems[2].line, 5u);
    EXPECT_EQ(content.entries.size(), 2u);
}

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
    EXPECT_EQ(content.entries[0].forms, cp852_forms("go", "jít"_cp852, "went", "gone"));
    EXPECT_EQ(content.entries[1].line, 6u);
    EXPECT_EQ(content.entries[1].forms, cp852_forms("bear", "nést"_cp852, "bore", "borne"));
}

// Three tabs alone make four empty fields and so an entry, unlike a line of blanks, which has one
// field and is refused.
TEST(TsvText, FieldsAreTakenExactlyAndMayBeEmpty) {
    // Twelve characters fit however many UTF-8 bytes they take; blanks and case are kept.
    const TsvContent content = read_tsv("\t\t\t\n"
                                        " Go \tstát se\tČČČČČČČČČČČČ\tgot/gotten\n");
    EXPECT_TRUE(content.problems.empty());
    ASSERT_EQ(content.entries.size(), 2u);
    EXPECT_EQ(content.entries[0].forms, cp852_forms("", "", "", ""));
    EXPECT_EQ(content.entries[1].forms,
              cp852_forms(" Go ", "stát se"_cp852, "ČČČČČČČČČČČČ"_cp852, "got/gotten"));
}

TEST(TsvText, EmptyTextHasNoEntries) {
    // The third text is a byte order mark with nothing behind it, which must not count as a line
    // of one field.
    for (std::string_view text : {"", "\n", "\xEF\xBB\xBF", "# only a comment\n"}) {
        const TsvContent content = read_tsv(text);
        EXPECT_TRUE(content.entries.empty()) << text;
        EXPECT_TRUE(content.problems.empty()) << text;
    }
}

TEST(TsvText, LineHoldsTheFormsInUtf8WithoutTheBytesBehindThem) {
    VerbEntry entry;
    entry.store_field(VerbForm::base_form, "understand");
    // The shorter form goes over the longer one, so that any letters of "understand" still lying
    // behind "go" would show in the line.
    entry.store_field(VerbForm::base_form, "go");
    entry.store_field(VerbForm::czech_form, "jít"_cp852);
    entry.store_field(VerbForm::past_simple, "went");
    // The past participle was never stored, yet its tab is written: the line keeps four fields,
    // the last one empty, as read_tsv expects. The Czech form is stored in code page 852 and comes
    // back in UTF-8.
    EXPECT_EQ(tsv_line(entry), "go\tjít\twent\t\n");
}

} // namespace
} // namespace morvex::dict
