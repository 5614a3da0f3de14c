// The manual pages as man shows them under a UTF-8 and under the C locale: without a warning of
// troff, and with every letter there, an accented one as its base letter where ASCII lacks it;
// and the desktop entry that starts morvex in a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "console/utf8.hpp"
#include "piped_run.hpp"
#include "support/dictionary_entries.hpp"

namespace morvex::e2e {
namespace {

namespace fs = std::filesystem;

// Runs man on page sources straight from the source tree, under two locales, and checks a desktop
// entry by its validator and by its text. Each run of man goes through render; letters_of strips
// the output down to base letters and digits, so that two renderings can be compared by
// same_letters whatever their layout and punctuation. The tests share only the source path, so
// they may run in any order.
const fs::path SOURCES = MORVEX_SOURCE_DIR;

// The -l makes man take the path as a local file instead of searching the installed manuals.
// LC_ALL overrides every other locale variable, and the fixed width keeps the caller's terminal
// out of the result.
PipedRun render(const fs::path& page, const char* locale) {
    return run_without_terminal(
        Launch{{"/usr/bin/man", "--warnings", "-l", page.string()},
               {},
               {std::string("LANG=") + locale, std::string("LC_ALL=") + locale, "MANWIDTH=80"}});
}

// The letters and digits of a text, each accented Latin letter as its base letter.
std::string letters_of(std::string_view text) {
    // The two tables run in parallel: the fifth letter here is ě and the fifth byte of BASE is e.
    // A letter added to one needs its partner at the same place in the other.
    static constexpr std::string_view ACCENTED = "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ";
    static constexpr std::string_view BASE = "acdeeinorstuuyzACDEEINORSTUUYZ";
    // Decoded to code points first, because an accented letter takes two bytes in UTF-8 and a byte
    // offset would not index BASE.
    std::u32string accented;
    for (std::size_t at = 0; at < ACCENTED.size();) {
        char32_t code = 0;
        at += decode_utf8_char(ACCENTED.substr(at), code);
        accented += code;
    }
    std::string letters;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = decode_utf8_char(text.substr(at), code);
        // A byte that cannot be decoded gives length 0; stepping over it by one keeps the loop
        // moving.
        at += length == 0 ? 1 : length;
        if (length == 0) continue;
        // Blanks, line breaks, hyphens and quotes fall out here, so "před-" and "čit" on two lines
        // still give "predcit".
        if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
            (code >= '0' && code <= '9'))
            letters += static_cast<char>(code);
        else if (const std::size_t index = accented.find(code); index != std::u32string::npos)
            letters += BASE[index];
    }
    return letters;
}

// Equal, or where the two first differ.
::testing::AssertionResult same_letters(const std::string& ascii, const std::string& utf8) {
    if (ascii == utf8) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < ascii.size() && at < utf8.size() && ascii[at] == utf8[at]) ++at;
    // Up to 30 letters of context: a difference at 45 shows from 15, while one at 12 shows from 0
    // instead of wrapping below zero.
    const std::size_t from = at < 30 ? 0 : at - 30;
    return ::testing::AssertionFailure()
           << "the letters differ after \"" << utf8.substr(from, at - from) << "\": ASCII has \""
           << ascii.substr(at, 30) << "\", UTF-8 \"" << utf8.substr(at, 30) << "\"";
}

TEST(ManualPagesTest, EveryPageRendersWithoutWarningsAndLosesNoLetterInEitherLocale) {
    const struct {
        const char* page;
        const char* shown_in_utf8;
    } pages[] = {{"man/morvex.1", "DOBŘE"},
                 {"man/morvex-dict.1", "morvex-dict"},
                 {"man/cs/morvex.1", "JMÉNO"},
                 {"man/cs/morvex-dict.1", "převádí"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        const PipedRun utf8 = render(SOURCES / p.page, "C.UTF-8");
        const PipedRun ascii = render(SOURCES / p.page, "C");
        EXPECT_EQ(utf8.status, ExitStatus::code(0));
        EXPECT_EQ(ascii.status, ExitStatus::code(0));
        // Troff's warnings arrive on standard error, so it has to be empty even where man exits
        // with 0.
        EXPECT_EQ(utf8.standard_error, "");
        EXPECT_EQ(ascii.standard_error, "");
        EXPECT_NE(utf8.standard_output.find(p.shown_in_utf8), std::string::npos);
        // Two nearly empty renderings would also have equal letters; the size rules that out.
        EXPECT_GT(utf8.standard_output.size(), 1000u);
        // Hyphens and quotes differ between the two; letters may only lose their accents.
        EXPECT_TRUE(
            same_letters(letters_of(ascii.standard_output), letters_of(utf8.standard_output)));
        // letters_of drops question marks, so a character replaced by one is looked for
        // separately. The pages themselves can therefore hold none.
        EXPECT_EQ(ascii.standard_output.find('?'), std::string::npos) << ascii.standard_output;
    }
}

// The comparison above shows only that both renderings agree; here the expected words are spelled
// out for each.
TEST(ManualPagesTest, TheEnglishPageShowsTheCzechWordsWithTheirLettersUnderUtf8AndCInAscii) {
    const PipedRun utf8 = render(SOURCES / "man/morvex.1", "C.UTF-8");
    const PipedRun ascii = render(SOURCES / "man/morvex.1", "C");
    for (const char* word : {"DOBŘE", "Nápověda"})
        EXPECT_NE(utf8.standard_output.find(word), std::string::npos) << word;
    for (const char* word : {"DOBRE", "Napoveda"})
        EXPECT_NE(ascii.standard_output.find(word), std::string::npos) << word;
}

TEST(DesktopEntryTest, ItIsValidAndStartsMorvexInATerminalInCzechAndEnglish) {
    const fs::path entry = SOURCES / "data/morvex.desktop";
    const PipedRun validated =
        run_without_terminal(Launch{{"/usr/bin/desktop-file-validate", entry.string()}, {}, {}});
    EXPECT_EQ(validated.status, ExitStatus::code(0))
        << validated.standard_output << validated.standard_error;
    EXPECT_EQ(validated.standard_output, "");
    const std::string text = testing::file_bytes(entry);
    // The newline put in front ties each key to the start of a line, so "Comment=" is not
    // satisfied by "Comment[cs]=".
    for (const char* line : {"Type=Application\n", "Exec=morvex\n", "Terminal=true\n",
                             "Name=morvex\n", "GenericName[cs]=", "Comment[cs]=", "Comment="})
        EXPECT_NE(text.find(std::string("\n") + line), std::string::npos) << line;
}

} // namespace
} // namespace morvex::e2e
