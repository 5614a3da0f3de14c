// morvex-dict, run as built, given what no dictionary or word list is: endless devices and pipes,
// sparse files of gigabytes, a line of megabytes, a million bad lines and links that unpack to
// megabytes are each refused with the bound they go past, without reading past it; what lies at
// a bound is read; and a file of many bad lines gets a screenful of messages and a count.
#include <functional>
#include <unistd.h>
#include <variant>

#include "tool_process.hpp"
#include "wordlist/dictionary_link.hpp"

namespace morvex::testing {
namespace {

// Typed as std::size_t so that 8 * GIB is not computed in int, where it would overflow.
constexpr std::size_t GIB = std::size_t{1} << 30;
// Ends in a newline, so that repeating it gives a list of whole lines. A test that needs the bare
// forms cuts the last byte off.
const std::string ENTRY = "go\tjít\twent\tgone\n";
// The line number is fixed at 1 because each input that expects this message has its overlong line
// first. The path goes in front of this and the next two texts.
const std::string TOO_LONG_LINE = ":1: the line is longer than 65536 bytes, and a word list's line "
                                  "is at most 65536 bytes long\n";
// The bound is twice the 65535 entries a dictionary can hold: 2 * 65535 = 131070.
const std::string TOO_MANY_LINES = ": more than 131070 lines, and a word list is at most 131070 "
                                   "lines long: 65535 entries and as many lines again of headers, "
                                   "comments and blank lines\n";
// The bound is 65535 * 52 + 51 = 3407871: one byte more would complete a 65536th record.
const std::string TOO_LONG_DICTIONARY =
    ": longer than 3407871 bytes, and a dictionary is at most 3407871 bytes long: 65535 records "
    "of 52 bytes and fewer than 52 bytes after them\n";

// Reserves the full size first, since some tests build strings of tens of megabytes from short
// pieces.
std::string repeated(const std::string& text, std::size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (std::size_t k = 0; k < times; ++k) all += text;
    return all;
}

// Writes the piece over and over until the tool stops reading.
std::function<void(int)> endless(std::string piece) {
    // The closure owns its piece, so it can run after the call that made it has returned. The loop
    // ends when write stops returning a positive count, as it does with -1 on a pipe that nobody
    // reads any more.
    return [piece = std::move(piece)](int pipe) {
        while (write(pipe, piece.data(), piece.size()) > 0) {
        }
    };
}

// EXPECT_TRUE records a failure but lets the function go on, so the variant is tested again before
// std::get, which would throw if it held the other type.
std::string link_to(const std::string& name, const std::string& tsv) {
    auto link = wordlist::make_dictionary_link("https://morvex.test/", name, tsv);
    EXPECT_TRUE(std::holds_alternative<std::string>(link));
    return std::holds_alternative<std::string>(link) ? std::get<std::string>(link) : "";
}

class InputBoundsTest : public ToolFilesTest {
  protected:
    // A file of the size whose bytes are all zero and take no room on the disk.
    std::string sparse(const std::string& name, std::size_t size) {
        // The file has to exist before resize_file can extend it, hence the empty write first.
        write_bytes(path(name), "");
        std::filesystem::resize_file(path(name), size);
        return path(name);
    }
};

TEST_F(InputBoundsTest, WhatNoDictionaryOrWordListCanBeIsRefusedWithTheBoundItGoesPast) {
    const std::string dictionary = sparse("huge.slv", 8 * GIB);
    const std::string huge_list = sparse("huge.tsv", 8 * GIB);
    write_bytes(path("line.tsv"), std::string(16 << 20, 'a') + "\tb\tc\td\n");
    // A million lines go past the bound of 131070, and that one refusal is expected in place of
    // messages about the single bad lines.
    write_bytes(path("bad.tsv"), repeated("x\n", 1000000));
    // Each line is 65536 bytes with its newline, and 1025 of them make 67174400 bytes, just over
    // the 67108864 allowed. Line length and line count stay within their own bounds, so the total
    // size is what gets refused.
    write_bytes(path("wide.tsv"), repeated(std::string(65535, 'a') + "\n", 1025));
    write_bytes(path("one.tsv"), ENTRY);
    const std::string unpacked_past =
        "morvex-dict: the link unpacks to more than a word list can be, at most 131070 lines of "
        "at most 65536 bytes and 19660564 bytes in all: no morvex makes such a link; ask for one "
        "made by morvex-dict link\n";
    // Which bound is met first decides the message. Random bytes hold a newline about every 256
    // bytes, so /dev/urandom passes 131070 lines after some 33 million bytes, before the total
    // size bound. The links of two million bytes go past a bound by one endless line or by too
    // many empty ones, and both get the same text. The link of 104 zero bytes, two records of 52,
    // is within the bounds and is refused for its content.
    const struct {
        std::vector<std::string> args;
        std::function<void(int)> feed; // the standard input's, when given
        std::string err;
    } cases[] = {
        {{"import", "/dev/zero", path("new")}, {}, "morvex-dict: /dev/zero" + TOO_LONG_LINE},
        {{"import", "/dev/urandom", path("new")}, {}, "morvex-dict: /dev/urandom" + TOO_MANY_LINES},
        {{"import", "/dev/stdin", path("new")},
         endless(std::string(65536, '\0')),
         "morvex-dict: /dev/stdin" + TOO_LONG_LINE},
        {{"append", "/dev/stdin", path("new")},
         endless(repeated(ENTRY, 1000)),
         "morvex-dict: /dev/stdin" + TOO_MANY_LINES},
        {{"import", huge_list, path("new")}, {}, "morvex-dict: " + huge_list + TOO_LONG_LINE},
        {{"import", path("line.tsv"), path("new")},
         {},
         "morvex-dict: " + path("line.tsv") + TOO_LONG_LINE},
        {{"import", path("bad.tsv"), path("new")},
         {},
         "morvex-dict: " + path("bad.tsv") + TOO_MANY_LINES},
        {{"import", path("wide.tsv"), path("new")},
         {},
         "morvex-dict: " + path("wide.tsv") +
             ": longer than 67108864 bytes, and a word list is at most 67108864 bytes long\n"},
        {{"check", dictionary}, {}, "morvex-dict: " + dictionary + TOO_LONG_DICTIONARY},
        {{"export", dictionary}, {}, "morvex-dict: " + dictionary + TOO_LONG_DICTIONARY},
        {{"link", dictionary}, {}, "morvex-dict: " + dictionary + TOO_LONG_DICTIONARY},
        {{"append", path("one.tsv"), dictionary},
         {},
         "morvex-dict: " + dictionary + TOO_LONG_DICTIONARY},
        {{"import", link_to("bomb", std::string(2000000, '\0')), path("new")}, {}, unpacked_past},
        {{"import", link_to("bomb", std::string(2000000, '\n')), path("new")}, {}, unpacked_past},
        // Records where a word list belongs are no file that export takes, as a file's are.
        {{"import", link_to("zeros", std::string(104, '\0')), path("new")},
         {},
         "morvex-dict: link \"zeros\" holds a dictionary's records, not a word list: no morvex "
         "makes such a link; ask for one made by morvex-dict link\n"},
    };
    for (const auto& c : cases) {
        // An empty std::function tests false, so a case without a feed runs the tool without an
        // endless writer.
        const ToolRun run = c.feed ? run_tool_fed(c.args, c.feed) : run_tool(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        // The tool adds .slv to the name "new". The cases share this path, so an output left by
        // one would also fail the cases after it.
        EXPECT_FALSE(std::filesystem::exists(path("new.slv"))) << c.err;
    }
    // The append case names this dictionary as its target, so an unchanged size shows that the
    // refusal came before anything was added to it.
    EXPECT_EQ(std::filesystem::file_size(dictionary), 8 * GIB);
}

TEST_F(InputBoundsTest, WhatLiesAtABoundIsReadAndOneMorePastItIsNot) {
    // A full dictionary's entries, each with a blank line after it, fill every line there is.
    const std::string spaced = repeated(ENTRY + "\n", 65535);
    // Cuts off the newline so that tabs can be added to the same line.
    const std::string forms = ENTRY.substr(0, ENTRY.size() - 1);
    // The forms take 17 bytes, í being two in UTF-8, and 65519 tabs fill the line to exactly
    // 65536. The newline is not counted, and the empty fields after the fourth do not stop the
    // verb from being stored. One tab put in front makes 65537.
    const std::string widest = forms + std::string(65536 - forms.size(), '\t') + "\n";
    // This is 65535 whole records and the longest remainder, 3407871 bytes in all. The remainder
    // is left out of the export with a message, yet the tool still exits with 0.
    const std::string records(65535 * ENTRY_SIZE + 51, '\0');
    const std::string list = path("list.tsv"), dictionary = path("full.slv");
    // Both runs of a case use the same arguments, and just the contents of the file change between
    // them. The expected refusals are kept without the "morvex-dict: " prefix, which the loop
    // adds.
    const struct {
        std::string file;
        std::string at_bound;
        std::string past_it;
        std::vector<std::string> args;
        std::string err_at_bound;
        std::string err_past_it;
    } cases[] = {
        {list,
         spaced,
         spaced + "\n",
         {"import", list, path("new")},
         "65535 verbs written to " + path("new.slv") + "\n",
         list + TOO_MANY_LINES},
        {list,
         widest,
         "\t" + widest,
         {"import", list, path("new")},
         "1 verb written to " + path("new.slv") + "\n",
         list + TOO_LONG_LINE},
        {dictionary,
         records,
         records + '\0',
         {"export", "-o", path("out.tsv"), dictionary},
         dictionary +
             ": the last 51 bytes, after entry 65535, make no whole record and are not "
             "exported\n65535 verbs written to " +
             path("out.tsv") + "\n",
         dictionary + TOO_LONG_DICTIONARY},
    };
    // Outputs are not removed between runs, so the second import case writes its one verb to the
    // new.slv that already holds 65535.
    for (const auto& c : cases) {
        write_bytes(c.file, c.at_bound);
        const ToolRun at_bound = run_tool(c.args);
        EXPECT_EQ(at_bound.status, 0) << c.err_past_it;
        EXPECT_EQ(at_bound.err, c.err_at_bound);
        write_bytes(c.file, c.past_it);
        const ToolRun past_it = run_tool(c.args);
        EXPECT_EQ(past_it.status, 1) << c.err_past_it;
        EXPECT_EQ(past_it.err, "morvex-dict: " + c.err_past_it);
    }
}

// A dictionary given as a word list is read whole, whatever its length bytes make of lines, so
// that it is named for what it is.
TEST_F(InputBoundsTest, ADictionaryGivenAsAWordListIsStillNamedSo) {
    // A length byte of 2 and the text "go" replace the first three zeros, so the record keeps its
    // 52 bytes. Two thousand of them are 104000 bytes without a newline, which as text would be a
    // line past 65536, so the test fails if the line bound is reported before the file is
    // recognised as a dictionary.
    std::string record(ENTRY_SIZE, '\0');
    record.replace(0, 3, "\2go");
    write_bytes(path("big.slv"), repeated(record, 2000));
    const ToolRun run = run_tool({"import", path("big.slv"), path("new")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "morvex-dict: " + path("big.slv") +
                           " is a dictionary, not a text file: to see its verbs as text, "
                           "morvex-dict export " +
                           path("big.slv") + "\n");
}

TEST_F(InputBoundsTest, ManyBadLinesGetAScreenfulOfMessagesAndTheCountOfTheRest) {
    // Exactly as many lines as a list may have, so the file is read to its end and the rest can be
    // counted: 131070 - 20 = 131050.
    write_bytes(path("bad.tsv"), repeated("x\n", 131070));
    const ToolRun bad = run_tool({"import", path("bad.tsv"), path("new")});
    EXPECT_EQ(bad.status, 1);
    std::string expected;
    for (int line = 1; line <= 20; ++line)
        expected += path("bad.tsv") + ":" + std::to_string(line) +
                    ": 1 field, expected 4 split by tabs: base form, Czech form, past simple, "
                    "past participle\n";
    expected += path("bad.tsv") + ": 131050 more lines cannot be stored, not shown here\n";
    EXPECT_EQ(bad.err, expected);

    // Notes of a list that is stored are cut as short.
    write_bytes(path("spaces.tsv"), repeated("go\tjít\twent\tgo\u00A0on\n", 25));
    // Unlike bad lines, notes do not stop the import, so the status is 0 and the count of verbs
    // comes after them. The 15 is a column counted in characters: the no-break space is the 15th
    // character but starts at byte 16, because í takes two bytes. The 25 equal entries are all
    // stored, with no message about the repeats.
    const ToolRun noted = run_tool({"import", path("spaces.tsv"), path("new")});
    EXPECT_EQ(noted.status, 0);
    expected.clear();
    for (int line = 1; line <= 20; ++line)
        expected += path("spaces.tsv") + ":" + std::to_string(line) +
                    ":15: past participle \"go on\": U+00A0 NO-BREAK SPACE taken as a plain "
                    "blank\n";
    expected += path("spaces.tsv") + ": 5 more notes of how lines were read, not shown here\n" +
                "25 verbs written to " + path("new.slv") + "\n";
    EXPECT_EQ(noted.err, expected);
}

TEST_F(InputBoundsTest, ALongFieldIsShortenedInItsMessage) {
    // With 60006 bytes the line is within the line bound, so the trouble is reported for the
    // field: its first 40 characters, an ellipsis and the full count.
    write_bytes(path("long.tsv"), std::string(60000, 'a') + "\tb\tc\td\n");
    const ToolRun run = run_tool({"import", path("long.tsv"), path("new")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, path("long.tsv") + ":1: base form \"" + std::string(40, 'a') +
                           "…\" has 60000 characters, at most 12 fit\n");
}

TEST_F(InputBoundsTest, TheBoundsAreSaidInCzechUnderACzechLocale) {
    const std::vector<std::string> czech = czech_messages();
    // The Czech messages depend on a locale the machine may lack, so the test is skipped there and
    // not failed.
    if (czech.empty()) GTEST_SKIP() << "no C.UTF-8 locale to point LANGUAGE from";
    const std::string dictionary = sparse("huge.slv", 8 * GIB);
    // Five lines more than the 20 that get a message of their own, enough to bring out the closing
    // count in Czech.
    write_bytes(path("bad.tsv"), repeated("x\n", 25));
    const struct {
        std::vector<std::string> args;
        std::string err_end;
    } cases[] = {
        {{"check", dictionary},
         ": delší než 3407871 B, a slovník má nejvýš 3407871 B: 65535 záznamů po 52 B a za nimi "
         "méně než 52 B\n"},
        {{"import", "/dev/zero", path("new")},
         ":1: řádek je delší než 65536 B, a řádek seznamu slov má nejvýš 65536 B\n"},
        {{"import", path("bad.tsv"), path("new")},
         ": dalších 5 řádků nelze uložit, zde se nevypisují\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool(c.args, czech);
        EXPECT_EQ(run.status, 1);
        // Compares just the end of the output, so the path and the messages for the first 20 bad
        // lines are not checked here. The count has to be the last thing printed for this to hold.
        EXPECT_TRUE(run.err.ends_with(c.err_end)) << run.err;
    }
}

} // namespace
} // namespace morvex::testing
