// Adding a verb on a real terminal: the prompts below the listing with their echoes, the record
// appended on disk, and the re-listing with its own title and headings.
#include "dictionary_screens.hpp"

namespace morvex::e2e {
namespace {

using namespace std::string_literals;

using AddVerbTest = MorvexTest;

TEST_F(AddVerbTest, TheTypedVerbIsAppendedAndTheDictionaryListedAgain) {
    const std::filesystem::path dictionary = session.working_directory() / "verbs.slv";
    const std::string before =
        record(field("go"), field(JIT_852), field("went"), field("gone")) +
        record(field("understand"), field(ROZUMET_852), field("understood"), field("understood"));
    write_file(dictionary, before);
    session.send("p");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku, ze ktereho")));
    session.send("verbs\r");
    ASSERT_TRUE(session.wait_for(enter_prompt_on(11)));
    EXPECT_TRUE(header_at(session.screen(), 5, LISTING_HEADING_ROW));
    session.send("\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 13, ADDING_BASE_PROMPT)));

    const Screen& screen = session.screen();
    session.send("lie\rležet\rlay\rlain");
    ASSERT_TRUE(session.wait_for(text_at(29, 16, "lain")));
    EXPECT_TRUE(
        row_shows(screen, 13, padded(ADDING_BASE_PROMPT + "lie"), {{1, 27, 15}, {28, 80, 9}}));
    EXPECT_TRUE(
        row_shows(screen, 14, padded(ADDING_CZECH_PROMPT + "ležet"), {{1, 24, 15}, {25, 80, 11}}));
    EXPECT_TRUE(
        row_shows(screen, 15, padded(ADDING_PAST_PROMPT + "lay"), {{1, 24, 15}, {25, 80, 3}}));
    EXPECT_TRUE(row_shows(screen, 16, padded(ADDING_PARTICIPLE_PROMPT + "lain"),
                          {{1, 28, 15}, {29, 80, 13}}));
    EXPECT_EQ(file_bytes(dictionary), before) << "nothing is written before the fourth line";

    session.send("\r");
    ASSERT_TRUE(session.wait_for(enter_prompt_on(11)));
    EXPECT_TRUE(row_shows(screen, 2, ADDING_LISTING_TITLE_ROW, {{1, 80, 10}}));
    EXPECT_TRUE(header_at(screen, 4, RELISTING_HEADING_ROW));
    EXPECT_TRUE(entry_row_at(screen, 7, entry_row(1, "go", "jít", "went", "gone")));
    EXPECT_TRUE(
        entry_row_at(screen, 8, entry_row(2, "understand", "rozumět", "understood", "understood")));
    EXPECT_TRUE(entry_row_at(screen, 9, entry_row(3, "lie", "ležet", "lay", "lain")));
    EXPECT_TRUE(bottom_border_at(screen, 10));
    EXPECT_TRUE(enter_prompt_at(screen, 11));
    EXPECT_EQ(session.cursor(), (CursorView{1, 12, true}));
    // The new forms are typed over the last entry listed, whose longer texts show through
    // behind them in the file.
    EXPECT_EQ(file_bytes(dictionary),
              before + record(field(3, "lieerstand\0\0"s), field(5, LEZET_852 + "\xD8t\0\0\0\0\0"s),
                              field(3, "layerstood\0\0"s), field(4, "lainrstood\0\0"s)));

    session.send("\r");
    EXPECT_TRUE(session.wait_for(menu_shown()));
}

} // namespace
} // namespace morvex::e2e
