// The check of a dictionary: each kind of trouble named by its entry, and a clean dictionary.
#include <gtest/gtest.h>

#include "console/cp852.hpp"
#include "morvex-dict/dictionary_check.hpp"
#include "wordlist/dictionary_records.hpp"

namespace morvex::dict {

using wordlist::encode_entries;
using wordlist::TsvEntry;
namespace {

using Findings = std::vector<std::string>;

// Packs rows of four forms, in the order base form, Czech form, past simple, past participle, into
// the record bytes that check_dictionary reads. Text with accents has to come in already converted
// with _cp852.
std::string records(std::initializer_list<std::array<std::string_view, 4>> entries) {
    std::vector<TsvEntry> typed;
    for (const auto& forms : entries)
        typed.push_back({0,
                         {std::string(forms[0]), std::string(forms[1]), std::string(forms[2]),
                          std::string(forms[3])}});
    VerbEntry buffer;
    return encode_entries(typed, buffer);
}

// The blank inside "stát se" is no finding, since blanks count as trouble at the ends of a form.
// "become" as both base form and past participle of one entry is no repeat either.
TEST(DictionaryCheck, ACleanDictionaryHasNoFindings) {
    EXPECT_EQ(check_dictionary(records({{"go", "jít"_cp852, "went", "gone"},
                                        {"be", "být"_cp852, "was", "been"},
                                        {"become", "stát se"_cp852, "became", "become"}})),
              Findings{});
}

// Findings are compared as a whole list, so their order matters: entry by entry, within an entry
// by form, and the leftover bytes last. Entry 5 repeats entry 1 by its base form alone, although
// its Czech form differs, while entry 6 may use "cut" in three forms without a finding.
TEST(DictionaryCheck, EachTroubleIsNamedByItsEntry) {
    std::string bytes = records({{"go", "jít"_cp852, "went", "gone"},
                                 {"be", "", "was", "been"},
                                 {" do", "dělat "_cp852, "did", "done"},
                                 {"get", "dostat", "got", "got/gotten"},
                                 {"go", "jet", "went", "gone"},
                                 {"cut", "řezat"_cp852, "cut", "cut"},
                                 {"a\x01", "b", "c", "d"},
                                 {"", "", "", ""}});
    // Sixteen bytes are fewer than the 52 of a record, so they follow entry 8 as a remainder and
    // are not read as a ninth entry.
    bytes += std::string(16, '\0');
    EXPECT_EQ(check_dictionary(bytes),
              (Findings{
                  "entry 2: Czech form is empty",
                  "entry 3: base form \" do\" has blanks around the text",
                  "entry 3: Czech form \"dělat \" has blanks around the text",
                  "entry 4: past participle \"got/gotten\" holds \"/\" alternatives",
                  "entry 5: base form \"go\" repeats entry 1",
                  "entry 7: base form \"a☺\" holds a character nobody can type",
                  "entry 8: base form is empty",
                  "entry 8: Czech form is empty",
                  "entry 8: past simple is empty",
                  "entry 8: past participle is empty",
                  "the last 16 bytes, after entry 8, make no whole record",
              }));
}

// What an older import or another program stored as written: markup, entities and the
// no-break space and soft hyphen that code page 852 has but no learner types.
TEST(DictionaryCheck, MarkupAndInvisibleCharactersAreNamedForWhatTheyAre) {
    // The byte 0xF0 is appended on its own because a literal placed next to "stát"_cp852 would
    // join it and go through the conversion too. In code page 852 it is the soft hyphen, as 0xFF
    // below is the no-break space.
    const std::string soft_hyphen = std::string("stát"_cp852) + "\xF0";
    // One finding names the first tag of "<b>go</b>", and the slash of its closing tag is not
    // reported as "/" alternatives as well. Entry 6 holds angle brackets that form no tag, as in
    // "a<b" and "1 < 2 > 0", and they stay unreported.
    EXPECT_EQ(check_dictionary(records({{"<b>go</b>", "jít"_cp852, "went", "gone"},
                                        {"become", "stát&nbsp;se"_cp852, "became", "become"},
                                        {"be", "být"_cp852, "was<br>were", "been"},
                                        {"sew", "šít"_cp852, "sewed", "sewn\xFF"},
                                        {"stand", soft_hyphen, "stood", "stood"},
                                        {"a<b", "x>y", "p/q", "1 < 2 > 0"}})),
              (Findings{
                  "entry 1: base form \"<b>go</b>\" holds the HTML markup \"<b>\", which the "
                  "learner would have to type",
                  "entry 2: Czech form \"stát&nbsp;se\" holds the HTML entity \"&nbsp;\", which "
                  "the learner would have to type",
                  "entry 3: past simple \"was<br>were\" holds the HTML markup \"<br>\", which "
                  "the learner would have to type",
                  "entry 4: past participle \"sewn\u00A0\" holds U+00A0 NO-BREAK SPACE, which "
                  "looks like a blank but is not the blank a learner types",
                  "entry 5: Czech form \"stát\u00AD\" holds U+00AD SOFT HYPHEN, which cannot be "
                  "seen and which no learner types",
                  "entry 6: past simple \"p/q\" holds \"/\" alternatives",
              }));
}

// Each field is a length byte and 12 bytes of text, so byte 0 is the length of the base form and
// byte 3 * 13 = 39 that of the past participle. The value 200 must be read as unsigned to be
// reported as 200, and 13 is the smallest length past the limit.
TEST(DictionaryCheck, ALengthByteAboveTwelveIsReported) {
    std::string bytes = records({{"abcdefghijkl", "b", "c", "mnopqrstuvwx"}});
    bytes[0] = static_cast<char>(200);
    bytes[3 * FIELD_SIZE] = 13;
    EXPECT_EQ(
        check_dictionary(bytes),
        (Findings{"entry 1: base form has the length byte 200, a field holds at most 12",
                  "entry 1: past participle has the length byte 13, a field holds at most 12"}));
}

// Both an empty file and 20 bytes, less than one record, count as no entries. The second also gets
// the finding about its bytes, worded for the whole file because no entry precedes them.
TEST(DictionaryCheck, ADictionaryWithoutEntriesCannotBeDrilled) {
    EXPECT_EQ(check_dictionary(""), Findings{"no entries: a drill of it stops with error 100"});
    EXPECT_EQ(check_dictionary(std::string(20, 'x')),
              (Findings{"no entries: a drill of it stops with error 100",
                        "the file's 20 bytes make no whole record"}));
}

// 65536 is one entry more than the program counts. The base forms run from "v0" to "v65535", all
// different and within 12 characters, so that neither a repeat nor a length adds a finding to the
// expected one.
TEST(DictionaryCheck, EntriesBeyondWhatTheProgramCountsAreReported) {
    std::vector<TsvEntry> typed(65536);
    for (std::size_t k = 0; k < typed.size(); ++k)
        typed[k].forms = {"v" + std::to_string(k), "a", "b", "c"};
    VerbEntry buffer;
    EXPECT_EQ(check_dictionary(encode_entries(typed, buffer)),
              Findings{"65536 entries: the program counts only the first 65535"});
}

} // namespace
} // namespace morvex::dict
