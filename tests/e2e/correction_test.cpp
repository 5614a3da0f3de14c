// Correcting entries on a real terminal: the chosen entry in its one-row table, the four prompts
// with their echoes, the record replaced in place on disk, the re-listing, and the continue key.
#include "dictionary_screens.hpp"

namespace morvex::e2e {
namespace {

using namespace std::string_literals;

// The records on either side of the one corrected. They are kept apart so that the expected file
// can be put together from them unchanged.
const std::string FIRST = record(field("go"), field(JIT_852), field("went"), field("gone"));
const std::string THIRD = record(field("lie"), field(LEZET_852), field("lay"), field("lain"));

// Leaves each test at the entry number prompt, with a three-entry dictionary listed above it. The
// misspelt second entry is the one to correct.
class CorrectionTest : public MorvexTest {
  protected:
    void SetUp() override {
        MorvexTest::SetUp();
        // The file has to be in place before its name is typed below, since the listing is read
        // from it.
        write_file(dictionary(),
                   FIRST +
                       record(field("speek"), field(HOVORIT_852), field("spoke"), field("spokn")) +
                       THIRD);
        session.send("o");
        ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku, ze ktereho")));
        session.send("verbs\r");
        // The heading takes rows 5 to 7, the three entries rows 8 to 10 and the border row 11,
        // which puts the prompt on row 12.
        ASSERT_TRUE(session.wait_for(enter_prompt_on(12)));
        session.send("\r");
        ASSERT_TRUE(session.wait_for(text_at(1, 14, ENTRY_NUMBER_PROMPT)));
    }

    std::filesystem::path dictionary() const { return session.working_directory() / "verbs.slv"; }
};

TEST_F(CorrectionTest, TheChosenEntryIsShownReplacedInPlaceAndTheDictionaryListedAgain) {
    // A reference to the live screen: each check below sees what the latest wait let through.
    const Screen& screen = session.screen();
    EXPECT_TRUE(header_at(screen, 5, LISTING_HEADING_ROW));
    session.send("2\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 21, CORRECTING_BASE_PROMPT)));
    EXPECT_EQ(session.row_text(13), padded("")) << "Enter answered the listing on this row";
    // The prompt fills columns 1 to 45, so the typed number starts at column 46, and its colour
    // runs on to the edge of the row.
    EXPECT_TRUE(
        row_shows(screen, 14, padded(ENTRY_NUMBER_PROMPT + "2"), {{1, 45, 15}, {46, 80, 14}}));
    EXPECT_TRUE(
        row_shows(screen, 15, padded("Původní hodnoty slovíčka č.2"), {{1, 27, 15}, {28, 80, 14}}));
    EXPECT_TRUE(header_at(screen, 16, PAUSE_HEADING_ROW));
    EXPECT_TRUE(entry_row_at(screen, 19, entry_row(2, "speek", "hovořit", "spoke", "spokn")));
    EXPECT_TRUE(bottom_border_at(screen, 20));

    // The empty third line keeps "spoke". The last line is left without its Enter, so the file can
    // be looked at before anything is saved.
    session.send("speak\rříct\r\rspoken");
    ASSERT_TRUE(session.wait_for(text_at(49, 24, "spoken")));
    EXPECT_TRUE(row_shows(screen, 21, padded(CORRECTING_BASE_PROMPT + "speak"),
                          {{1, 47, 15}, {48, 80, 9}}));
    EXPECT_TRUE(row_shows(screen, 22, padded(CORRECTING_CZECH_PROMPT + "říct"),
                          {{1, 44, 15}, {45, 80, 11}}));
    EXPECT_EQ(session.row_text(23), padded(CORRECTING_PAST_PROMPT));
    EXPECT_TRUE(row_shows(screen, 24, padded(CORRECTING_PARTICIPLE_PROMPT + "spoken"),
                          {{1, 48, 15}, {49, 80, 13}}));
    // A record is 52 bytes long, so entry 2 starts at offset 52.
    EXPECT_EQ(file_bytes(dictionary()).substr(52, 52),
              record(field("speek"), field(HOVORIT_852), field("spoke"), field("spokn")))
        << "nothing is written before the fourth line";

    session.send("\r");
    // Row 11 held the first listing's bottom border, so a prompt there belongs to the re-listing,
    // whose heading starts one row higher.
    ASSERT_TRUE(session.wait_for(enter_prompt_on(11)));
    EXPECT_TRUE(row_shows(screen, 2, LISTING_TITLE_ROW, {{1, 80, 10}}));
    EXPECT_EQ(session.row_text(3), padded(""));
    EXPECT_TRUE(header_at(screen, 4, RELISTING_HEADING_ROW));
    EXPECT_TRUE(entry_row_at(screen, 7, entry_row(1, "go", "jít", "went", "gone")));
    EXPECT_TRUE(entry_row_at(screen, 8, entry_row(2, "speak", "říct", "spoke", "spoken")));
    EXPECT_TRUE(entry_row_at(screen, 9, entry_row(3, "lie", "ležet", "lay", "lain")));
    EXPECT_TRUE(bottom_border_at(screen, 10));
    EXPECT_TRUE(enter_prompt_at(screen, 11));
    // The Czech form is shorter than the one it replaces, whose last bytes stay behind it.
    const std::string corrected = FIRST +
                                  record(field("speak"), field(4, RICT_852 + "\xFDit\0\0\0\0\0"s),
                                         field("spoke"), field("spoken")) +
                                  THIRD;
    // "hovořit" takes seven bytes and "říct" four, so the old fifth to seventh bytes remain,
    // followed by five zeros up to twelve. Comparing the whole file also shows that its length and
    // both neighbours are unchanged.
    EXPECT_EQ(file_bytes(dictionary()), corrected);

    session.send("\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 13, CONTINUE_QUESTION)));
    EXPECT_EQ(session.row_text(12), padded(""));
    EXPECT_TRUE(row_shows(screen, 13, padded(CONTINUE_QUESTION), {{1, 80, 15}}));
    EXPECT_EQ(session.cursor(), (CursorView{1, 14, true}));

    // Another pass: Enter at all four prompts writes entry 3 back as it was.
    session.send("a");
    ASSERT_TRUE(session.wait_for(text_at(1, 14, ENTRY_NUMBER_PROMPT)));
    EXPECT_EQ(session.row_text(14), padded(ENTRY_NUMBER_PROMPT)) << "the key is not echoed";
    session.send("3\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 21, CORRECTING_BASE_PROMPT)));
    EXPECT_TRUE(entry_row_at(screen, 19, entry_row(3, "lie", "ležet", "lay", "lain")));
    session.send("\r\r\r\r");
    ASSERT_TRUE(session.wait_for(enter_prompt_on(11)));
    EXPECT_TRUE(entry_row_at(screen, 8, entry_row(2, "speak", "říct", "spoke", "spoken")));
    EXPECT_TRUE(entry_row_at(screen, 9, entry_row(3, "lie", "ležet", "lay", "lain")));
    session.send("\r");
    // The first pass's question stood on the same row, with the next prompt below it.
    ASSERT_TRUE(session.wait_for([](const Screen& shown) {
        return text_at(1, 13, CONTINUE_QUESTION)(shown) && shown.row_text(14) == padded("");
    }));
    // Where "a" led to another entry number, this answer leads back to the menu.
    session.send("N");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    // The second pass must change no byte, not even those left behind "říct" in entry 2.
    EXPECT_EQ(file_bytes(dictionary()), corrected);
}

} // namespace
} // namespace morvex::e2e
