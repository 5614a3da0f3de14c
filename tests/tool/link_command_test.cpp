// morvex-dict link and import of a link, run as built: the link brings back the very bytes an
// import of the file writes, a cut one changes nothing, a list too large for a link or a QR code
// is refused with the reason, and the drawn QR code decodes to the link.
#include <cstdlib>
#include <random>
#include <sstream>

#include "tool_process.hpp"

namespace morvex::testing {
namespace {

// Runs the built tool to make dictionaries from TSV texts, turn them into links and feed links
// back to import and append, comparing exit status, messages and file bytes. linked() takes the
// first two steps and hands the link to tests that use it whole, cut or with another name in it.
// image_of() turns the drawn QR code into a picture an outside decoder can read. SITE is what
// --site is given, and a link must continue it directly with "#".
const std::string SITE = "https://morvex.test/";
const std::string VERBS = "understand\trozumět\tunderstood\tunderstood\n"
                          "become\tstát se\tbecame\tbecome\n"
                          "choose\tvybrat\tchose\tchosen\n";

class LinkCommandTest : public ToolFilesTest {
  protected:
    // The dictionary made from the verbs, named so, and its link.
    std::string linked(const std::string& name, const std::string& tsv) {
        write_bytes(path("list.tsv"), tsv);
        // EXPECT_EQ rather than ASSERT_EQ, which returns without a value and so cannot stand in a
        // function that returns a string; after a failure the steps below still run.
        EXPECT_EQ(run_tool({"import", "-q", path("list.tsv"), path(name)}).status, 0);
        const ToolRun link = run_tool({"link", "--site", SITE, path(name)});
        EXPECT_EQ(link.status, 0) << link.err;
        // Just the first line of the output is the link. Without a newline find() gives npos, and
        // the whole output is returned.
        return link.out.substr(0, link.out.find('\n'));
    }

    // The terminal's half blocks as a grey image, a light cell half white, four pixels a module.
    std::string image_of(const std::string& drawing) {
        std::vector<std::string> rows;
        std::istringstream lines(drawing);
        for (std::string line; std::getline(lines, line);) {
            std::string upper, lower;
            for (std::size_t i = 0; i < line.size();) {
                const bool block = line[i] != ' ';
                // A half or full block takes three bytes in UTF-8 and a blank one, so any other
                // step would cut a character apart. A full block is light in both rows, a half
                // block in one, and a blank is dark in both.
                const std::string cell = line.substr(i, block ? 3 : 1);
                upper += cell == "\u2588" || cell == "\u2580" ? '\xFF' : '\0';
                lower += cell == "\u2588" || cell == "\u2584" ? '\xFF' : '\0';
                i += block ? 3 : 1;
            }
            rows.push_back(upper);
            rows.push_back(lower);
        }
        // The first row sets the width for the whole image, so the drawing needs at least one
        // line, and lines of equal length. Five lines of ten cells make ten rows of ten modules,
        // and the header then says 40 40.
        const std::size_t scale = 4, width = rows.front().size() * scale;
        std::string image =
            "P5\n" + std::to_string(width) + " " + std::to_string(rows.size() * scale) + "\n255\n";
        for (const std::string& row : rows)
            for (std::size_t repeat = 0; repeat < scale; ++repeat)
                for (const char module : row) image += std::string(scale, module);
        return image;
    }
};

TEST_F(LinkCommandTest, ALinkImportsTheBytesTheFileImports) {
    const std::string link = linked("Třída 7.A", VERBS);
    // In UTF-8 ř is C5 99 and í is C3 AD, which gives the escapes; the blank becomes %20, while
    // the digit and the dot stay as they are.
    EXPECT_TRUE(link.starts_with(SITE + "#slovnik=T%C5%99%C3%ADda%207.A&v1=")) << link;
    // The dictionary named on the command line decides where the verbs go, not the name inside the
    // link.
    const ToolRun from_link = run_tool({"import", link, path("copy")});
    EXPECT_EQ(from_link.status, 0) << from_link.err;
    EXPECT_EQ(from_link.err, "3 verbs written to " + path("copy.slv") + "\n");
    EXPECT_EQ(read_bytes(path("copy.slv")), read_bytes(path("Třída 7.A.slv")));
    EXPECT_EQ(run_tool({"export", path("copy")}).out, VERBS);

    const ToolRun appended = run_tool({"append", "-q", link, path("copy")});
    EXPECT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(run_tool({"export", path("copy")}).out, VERBS + VERBS);
}

TEST_F(LinkCommandTest, TheSiteComesFromTheOptionTheEnvironmentOrAPlaceholderNamedSo) {
    write_bytes(path("list.tsv"), VERBS);
    ASSERT_EQ(run_tool({"import", "-q", path("list.tsv"), path("a")}).status, 0);
    EXPECT_TRUE(run_tool({"link", path("a")}, {"MORVEX_SITE=https://skola.test/m/"})
                    .out.starts_with("https://skola.test/m/#slovnik=a&v1="));
    // A variable set to nothing counts as not set. The notice goes to the error stream with status
    // 0, so standard output still begins with the link.
    const ToolRun placeholder = run_tool({"link", path("a")}, {"MORVEX_SITE="});
    EXPECT_EQ(placeholder.status, 0);
    EXPECT_TRUE(placeholder.out.starts_with("https://example.org/morvex/#slovnik=a&v1="));
    EXPECT_EQ(placeholder.err,
              "no --site given nor MORVEX_SITE set: the link starts with "
              "https://example.org/morvex/; give the address where the class opens morvex\n");
}

TEST_F(LinkCommandTest, ACutOrForeignLinkChangesNothing) {
    const std::string link = linked("a", VERBS);
    // Sixty bytes are less than the three verbs take, so an import that wrote anything would show
    // in the size checked below.
    write_bytes(path("b.slv"), read_bytes(path("a.slv")).substr(0, 60));
    const std::string damaged = "morvex-dict: the link is damaged or cut short: ask for it "
                                "again, whole\n";
    const struct {
        std::string link;
        std::string err;
    } cases[] = {
        {link.substr(0, link.size() - 5), damaged},
        {link.substr(0, link.size() / 2), damaged},
        {SITE + "#slovnik=..%2Fb&" + link.substr(link.find("v1=")),
         "morvex-dict: the link names its dictionary as no dictionary is named\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool({"import", c.link, path("b")});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(read_bytes(path("b.slv")).size(), 60u);
    }
}

TEST_F(LinkCommandTest, AListTooLargeIsRefusedWithTheReason) {
    // Verbs at random: no compression helps, as with a long list of long words.
    std::string many;
    // The standard fixes the numbers mt19937 gives for a seed, so the list is the same on every
    // platform and run.
    std::mt19937 random(11);
    for (int line = 0; line < 400; ++line) {
        for (int k = 0; k < 10; ++k) many += static_cast<char>('a' + random() % 26);
        many += "\tx\ty\tz\n";
    }
    write_bytes(path("many.tsv"), many);
    ASSERT_EQ(run_tool({"import", "-q", path("many.tsv"), path("many")}).status, 0);
    const ToolRun link = run_tool({"link", "--site", SITE, path("many")});
    EXPECT_EQ(link.status, 1);
    EXPECT_EQ(link.out, "");
    // Only the end is compared, which leaves the measured length in front of it open.
    EXPECT_TRUE(link.err.ends_with("characters long, and chat programs and browsers carry "
                                   "links whole up to 4000: split the list\n"))
        << link.err;

    // A hundred of them, seventeen bytes a line, make a link, but no QR code for a classroom.
    write_bytes(path("some.tsv"), many.substr(0, 100 * 17));
    ASSERT_EQ(run_tool({"import", "-q", path("some.tsv"), path("some")}).status, 0);
    const ToolRun qr = run_tool({"link", "--qr", "--site", SITE, path("some")});
    EXPECT_EQ(qr.status, 1);
    EXPECT_TRUE(qr.err.ends_with("makes a QR code larger than version 20, which a phone reads "
                                 "across a classroom: split the list, or hand over the link "
                                 "alone\n"))
        << qr.err;
}

TEST_F(LinkCommandTest, TheDrawnQrCodeDecodesToTheLink) {
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const std::string link = linked("Třída", VERBS);
    const ToolRun qr = run_tool({"link", "--qr", "--site", SITE, path("Třída")});
    ASSERT_EQ(qr.status, 0) << qr.err;
    // The drawing comes first and the link last on a line of its own; the next step relies on that
    // when it cuts off the link and its newline to keep the blocks alone.
    ASSERT_TRUE(qr.out.ends_with(link + "\n"));
    write_bytes(path("code.pgm"), image_of(qr.out.substr(0, qr.out.size() - link.size() - 1)));
    const std::string command =
        "zbarimg --quiet --raw '" + path("code.pgm") + "' > '" + path("decoded.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // With --raw zbarimg prints the decoded text without naming the code's type, and ends it with
    // a newline.
    EXPECT_EQ(read_bytes(path("decoded.txt")), link + "\n");
}

} // namespace
} // namespace morvex::testing
