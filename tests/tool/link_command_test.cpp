// morvex-dict link and import of a link, run as built: the link brings back the very bytes an
// import of the file writes, a cut one changes nothing, a list too large for a link or a QR code
// is refused with the reason, a code too large for the back rows is drawn with a warning, one too
// large for the window not at all, and the drawn QR code decodes to the link.
#include <cstdlib>
#include <filesystem>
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

    // The drawing as a terminal shows it, as a grey image: a cell four pixels wide and eight
    // high, its halves in the colour its block or its background gives them. Only the colours
    // the drawing sets count: a cell in the terminal's own comes out grey, which no decoder
    // takes for a module.
    static std::string image_of(const std::string& drawing) {
        constexpr char BLACK = '\0', WHITE = '\xFF', GREY = '\x80';
        std::vector<std::string> rows;
        std::istringstream lines(drawing);
        for (std::string line; std::getline(lines, line);) {
            std::string upper, lower;
            char foreground = GREY, background = GREY;
            for (std::size_t i = 0; i < line.size();) {
                if (line[i] == '\x1b') {
                    const std::size_t end = line.find('m', i);
                    std::istringstream codes(line.substr(i + 2, end - i - 2));
                    for (std::string code; std::getline(codes, code, ';');) {
                        if (code == "0") foreground = background = GREY;
                        if (code == "30") foreground = BLACK;
                        if (code == "40") background = BLACK;
                        if (code == "47" || code == "107") background = WHITE;
                    }
                    i = end + 1;
                    continue;
                }
                const bool block = line[i] != ' ';
                const std::string cell = line.substr(i, block ? 3 : 1);
                upper += cell == "\u2588" || cell == "\u2580" ? foreground : background;
                lower += cell == "\u2588" || cell == "\u2584" ? foreground : background;
                i += block ? 3 : 1;
            }
            rows.push_back(upper);
            rows.push_back(lower);
        }
        const std::size_t width = rows.front().size() * 4;
        std::string image =
            "P5\n" + std::to_string(width) + " " + std::to_string(rows.size() * 4) + "\n255\n";
        for (const std::string& row : rows)
            for (int repeat = 0; repeat < 4; ++repeat)
                for (const char half : row) image += std::string(4, half);
        return image;
    }

    // What zbarimg reads in the image, or "" for nothing.
    std::string decoded(const std::string& image) {
        write_bytes(path("code.pgm"), image);
        const std::string command =
            "zbarimg --quiet --raw '" + path("code.pgm") + "' > '" + path("decoded.txt") + "'";
        return std::system(command.c_str()) == 0 ? read_bytes(path("decoded.txt")) : "";
    }
};

TEST_F(LinkCommandTest, ALinkImportsTheBytesTheFileImports) {
    const std::string link = linked("Třída 7.A", VERBS);
    EXPECT_TRUE(link.starts_with(SITE + "#slovnik=T%C5%99%C3%ADda%207.A&v2=T1.")) << link;
    const ToolRun from_link = run_tool({"import", link, path("copy")});
    EXPECT_EQ(from_link.status, 0) << from_link.err;
    EXPECT_EQ(from_link.err, "3 verbs written to " + path("copy.slv") + "\n");
    EXPECT_EQ(read_bytes(path("copy.slv")), read_bytes(path("Třída 7.A.slv")));
    EXPECT_EQ(run_tool({"export", path("copy")}).out, VERBS);

    const ToolRun appended = run_tool({"append", "-q", link, path("copy")});
    EXPECT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(run_tool({"export", path("copy")}).out, VERBS + VERBS);
}

// As morvex-dict link made it before links had a preset: it imports for as long as morvex does.
TEST_F(LinkCommandTest, ALinkOfVersion1ImportsTheBytesItsFileImports) {
    const std::string verbs =
        "go\tjít\twent\tgone\nsee\tvidět\tsaw\tseen\nbe\tbýt\twas/were\tbeen\n";
    write_bytes(path("list.tsv"), verbs);
    ASSERT_EQ(run_tool({"import", "-q", path("list.tsv"), path("file")}).status, 0);
    const std::string v1 = "https://morvex.test/trida/#slovnik=Slovesa&v1=thFRZEvP58w6vLaEszw1r4"
                           "QzPT8vlas4NZWzLDPlyOwSzuLEck4gN48rKZUz6fBeoKrEYv3y1CIgDyQKAA";
    const ToolRun imported = run_tool({"import", v1, path("linked")});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(read_bytes(path("linked.slv")), read_bytes(path("file.slv")));
    EXPECT_EQ(run_tool({"export", path("linked")}).out, verbs);
}

TEST_F(LinkCommandTest, TheSiteComesFromTheOptionTheEnvironmentOrAPlaceholderNamedSo) {
    write_bytes(path("list.tsv"), VERBS);
    ASSERT_EQ(run_tool({"import", "-q", path("list.tsv"), path("a")}).status, 0);
    EXPECT_TRUE(run_tool({"link", path("a")}, {"MORVEX_SITE=https://skola.test/m/"})
                    .out.starts_with("https://skola.test/m/#slovnik=a&v2=T1."));
    const ToolRun placeholder = run_tool({"link", path("a")}, {"MORVEX_SITE="});
    EXPECT_EQ(placeholder.status, 0);
    EXPECT_TRUE(placeholder.out.starts_with("https://example.org/morvex/#slovnik=a&v2=T1."));
    EXPECT_EQ(placeholder.err,
              "no --site given nor MORVEX_SITE set: the link starts with "
              "https://example.org/morvex/; give the address where the class opens morvex\n");
}

TEST_F(LinkCommandTest, ACutOrForeignLinkChangesNothing) {
    const std::string link = linked("a", VERBS);
    write_bytes(path("b.slv"), read_bytes(path("a.slv")).substr(0, 60));
    const std::string damaged = "morvex-dict: the link is damaged or cut short: ask for it "
                                "again, whole\n";
    const struct {
        std::string link;
        std::string err;
    } cases[] = {
        {link.substr(0, link.size() - 5), damaged},
        {link.substr(0, link.size() / 2), damaged},
        {SITE + "#slovnik=..%2Fb&" + link.substr(link.find("v2=")),
         "morvex-dict: the link names its dictionary as no dictionary is named\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = run_tool({"import", c.link, path("b")});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(read_bytes(path("b.slv")).size(), 60u);
    }
}

// Each assignment's key is in its link and kept beside the list, newest last, before the link is
// shown; a file of keys that cannot be read whole is left as it was, and no link is given.
TEST_F(LinkCommandTest, AnAssignmentsKeyIsKeptBesideTheListBeforeItsLinkIsShown) {
    linked("7A", VERBS);
    std::string kept;
    for (int assignment = 0; assignment < 2; ++assignment) {
        const ToolRun run = run_tool({"link", "--assignment", "--site", SITE, path("7A")});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::size_t at = run.out.find("&ukol=") + 6;
        ASSERT_NE(at, std::string::npos + 6) << run.out;
        kept += run.out.substr(at, 16) + "\n";
        EXPECT_EQ(read_bytes(path("7A.ukol")), kept);
    }
    const std::string too_many(2 << 20, 'A');
    write_bytes(path("7A.ukol"), too_many);
    const ToolRun refused = run_tool({"link", "--assignment", "--site", SITE, path("7A")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("7A.ukol"), std::string::npos) << refused.err;
    EXPECT_EQ(read_bytes(path("7A.ukol")), too_many);
    const ToolRun results = run_tool({"results", "--list", path("7A"), "#vysledek=AA"});
    EXPECT_NE(results.status, 0);
    EXPECT_NE(results.err.find("7A.ukol"), std::string::npos) << results.err;
}

TEST_F(LinkCommandTest, AListTooLargeIsRefusedWithTheReason) {
    // Verbs at random: no compression helps, as with a long list of long words.
    std::string many;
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
    EXPECT_TRUE(link.err.ends_with("characters long, and chat programs and browsers carry "
                                   "links whole up to 4000: split the list\n"))
        << link.err;

    // A hundred of them, seventeen bytes a line, make a link, but no QR code for a classroom.
    write_bytes(path("some.tsv"), many.substr(0, 100 * 17));
    ASSERT_EQ(run_tool({"import", "-q", path("some.tsv"), path("some")}).status, 0);
    const ToolRun qr = run_tool({"link", "--qr", "--site", SITE, path("some")});
    EXPECT_EQ(qr.status, 1);
    EXPECT_TRUE(qr.err.ends_with("makes a QR code larger than version 20, which no phone reads "
                                 "across a classroom: split the list, or hand over the link "
                                 "alone\n"))
        << qr.err;
}

// In either drawing, half blocks in a UTF-8 locale, spaces where the character set has none.
TEST_F(LinkCommandTest, TheDrawnQrCodeDecodesToTheLinkInItsOwnColours) {
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    const std::string link = linked("Třída", VERBS);
    for (const char* locale : {"LC_ALL=C.UTF-8", "LC_ALL=C"}) {
        SCOPED_TRACE(locale);
        const ToolRun qr = run_tool({"link", "--qr", "--site", SITE, path("Třída")}, {locale});
        ASSERT_EQ(qr.status, 0) << qr.err;
        EXPECT_EQ(qr.err, "");
        ASSERT_TRUE(qr.out.starts_with(link + "\n"));
        const std::string drawing = qr.out.substr(link.size() + 1);
        EXPECT_EQ(drawing.find("\u2580") != std::string::npos,
                  std::string_view(locale).ends_with("UTF-8"));
        EXPECT_EQ(decoded(image_of(drawing)), link + "\n");
    }
}

// The back rows read a code up to version 10; one up to 20 comes with a warning, a larger one
// not at all.
TEST_F(LinkCommandTest, AQrCodeTooLargeForTheBackRowsIsDrawnWithAWarning) {
    std::mt19937 random(5);
    std::string verbs;
    for (int line = 0; line < 30; ++line) {
        for (int k = 0; k < 6; ++k) verbs += static_cast<char>('a' + random() % 26);
        verbs += "\tx\ty\tz\n";
    }
    const std::string link = linked("velky", verbs);
    const ToolRun qr = run_tool({"link", "--qr", "--site", SITE, path("velky")});
    ASSERT_EQ(qr.status, 0) << qr.err;
    EXPECT_TRUE(qr.out.starts_with(link + "\n"));
    EXPECT_TRUE(qr.err.find("larger than the 10 a phone reads from the back rows of a classroom: "
                            "they may not read it; split the list for a smaller code\n") !=
                std::string::npos)
        << qr.err;
}

// In a window too small the code would wrap into something no phone reads.
TEST_F(LinkCommandTest, AWindowTooSmallForTheCodeSaysTheSizeItNeeds) {
    if (!std::filesystem::exists("/usr/bin/script"))
        GTEST_SKIP() << "script (bsdutils) is not installed";
    linked("Třída", VERBS);
    const auto in_window = [&](const std::string& size) {
        return run_command({"/usr/bin/script", "-qec",
                            "stty " + size +
                                "; LC_ALL=C.UTF-8 '" MORVEX_DICT_BINARY "' link --qr --site " +
                                SITE + " '" + path("Třída") + "' 2>&1",
                            "/dev/null"});
    };
    const ToolRun small = in_window("cols 40 rows 20");
    EXPECT_NE(small.status, 0);
    EXPECT_NE(small.out.find("the window is 40 × 20 characters, and the link's QR code needs "),
              std::string::npos)
        << small.out;
    const ToolRun large = in_window("cols 80 rows 40");
    EXPECT_EQ(large.status, 0) << large.out;
    EXPECT_NE(large.out.find("\u2580"), std::string::npos);
}

} // namespace
} // namespace morvex::testing
