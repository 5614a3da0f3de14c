// morvex-dict link --qr in GNOME Terminal, Konsole, alacritty and kitty, in their default profile
// (light text on dark but for GNOME Terminal's) and a light one: the code drawn in its own colours
// is read by zbarimg from the window's pixels as they are, never inverted, and decodes to the
// link. Drawn in the terminal's own colours, it reads on no dark profile.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "desktop_terminal.hpp"
#include "scratch_directory.hpp"

namespace morvex::terminals {
namespace {

using Kind = DesktopTerminal::Kind;

using Profile = DesktopProfile;

// One starter verb: its link's code, version 4, fits the 24 rows a terminal opens with.
constexpr const char* VERB = "go\tjít\twent\tgone\n";
constexpr const char* SITE = "https://morvex.test/";

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The window's pixels as a binary PPM, which zbarimg reads.
void write_ppm(const WindowImage& image, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << image.width() << ' ' << image.height() << "\n255\n";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Rgb pixel = image.at(x, y);
            file << char(pixel.red) << char(pixel.green) << char(pixel.blue);
        }
}

class QrCodeTest : public ::testing::TestWithParam<Profile> {
  protected:
    void SetUp() override {
        if (const std::string missing = DesktopTerminal::missing_program(GetParam().kind);
            !missing.empty())
            GTEST_SKIP() << missing << " is not installed; scripts/install-deps installs it";
        if (installed("zbarimg").empty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
        ASSERT_TRUE(display_.started()) << "Xvfb did not start";
        std::ofstream(directory_.path() / "list.tsv") << VERB;
    }

    // The dictionary imported and linked, the link kept in a file, then drawn, the terminal
    // kept open.
    std::string command() const {
        const std::string tool = "'" MORVEX_DICT_BINARY "'";
        const std::string dictionary = "'" + (directory_.path() / "slovesa").string() + "'";
        return tool + " import -q '" + (directory_.path() / "list.tsv").string() + "' " +
               dictionary + " && " + tool + " link --site " + SITE + " " + dictionary + " >'" +
               link_.string() + "' && clear && " + tool + " link --qr --site " + SITE + " " +
               dictionary + "; echo $? >'" + status_.string() + "'; exec cat";
    }

    // What zbarimg reads in the window as it is, or why nothing.
    ::testing::AssertionResult decodes_to(const WindowImage& image, const std::string& link) {
        write_ppm(image, directory_.path() / "window.ppm");
        const std::string command = "zbarimg --quiet --raw '" +
                                    (directory_.path() / "window.ppm").string() + "' >'" +
                                    (directory_.path() / "decoded.txt").string() + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return ::testing::AssertionFailure() << "zbarimg finds no code in the window";
        const std::string decoded = read_file(directory_.path() / "decoded.txt");
        if (decoded == link + "\n") return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "zbarimg reads " << decoded;
    }

    XDisplay display_;
    e2e::ScratchDirectory directory_;
    const std::filesystem::path link_ = directory_.path() / "link.txt";
    const std::filesystem::path status_ = directory_.path() / "status";
};

TEST_P(QrCodeTest, TheDrawnCodeDecodesFromTheWindowAsItIs) {
    DesktopTerminal window(display_, GetParam().kind, GetParam().light, command(),
                           directory_.path());
    ASSERT_TRUE(window.started()) << "the emulator did not open its window";
    const auto drawn = [&](const WindowImage&) {
        if (read_file(status_) == "0\n") return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "link --qr ended with " << read_file(status_);
    };
    ASSERT_TRUE(window.wait_for(drawn));
    const std::string link = read_file(link_).substr(0, read_file(link_).find('\n'));
    ASSERT_TRUE(link.starts_with(std::string(SITE) + "#slovnik=slovesa&v2=T1.")) << link;
    // The drawing is out before the status is written; the window may show it a frame later.
    EXPECT_TRUE(window.wait_for([&](const WindowImage& image) { return decodes_to(image, link); }));
}

INSTANTIATE_TEST_SUITE_P(Profiles, QrCodeTest, ::testing::ValuesIn(DESKTOP_PROFILES), profile_name);

} // namespace
} // namespace morvex::terminals
