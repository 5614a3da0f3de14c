// Creating a dictionary on a real terminal: prompts and echoes in their colours, Czech letters
// typed as UTF-8 and stored as CP852, each entry on disk as soon as it is typed, and the file's
// bytes, also behind each field's text.
#include "dictionary_screens.hpp"

namespace morvex::e2e {
namespace {

using namespace std::string_literals;

// The first twelve letters of "nejpřívětivější".
const std::string NEJPRIVETIVE_852 = "nejp\xFD\xA1v\xD8tiv\xD8";

struct ShownRow {
    int row;
    std::string text;
    std::vector<ColourRun> colours;
};

// The four prompt rows of entry `number` from `row` on, each echo in its form's colour.
std::vector<ShownRow> entry_rows(int row, int number, const char* base, const char* czech,
                                 const char* past, const char* participle) {
    return {
        {row,
         " " + std::to_string(number) + ". Zadej zakladni tvar : " + base,
         {{1, 3, 14}, {4, 26, 15}, {27, 80, 9}}},
        {row + 1, "    Zadej český tvar : "s + czech, {{1, 23, 15}, {24, 80, 11}}},
        {row + 2, "    Zadej minulý čas : "s + past, {{1, 23, 15}, {24, 80, 3}}},
        {row + 3, "    Zadej předpřítomný čas : "s + participle, {{1, 29, 15}, {30, 80, 13}}},
    };
}

class CreateDictionaryTest : public MorvexTest {
  protected:
    void SetUp() override {
        MorvexTest::SetUp();
        session.send("v");
        ASSERT_TRUE(session.wait_for(text_at(1, 4, CREATING_NAME_PROMPT)));
    }

    std::filesystem::path file(const char* name) const {
        return session.working_directory() / name;
    }
};

TEST_F(CreateDictionaryTest, TypedVerbsAreEchoedInTheirColoursAndStoredAsCp852Records) {
    session.send("slovnik\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 6, COUNT_PROMPT)));
    EXPECT_EQ(file_bytes(file("slovnik.slv")), "") << "created before the count is asked";

    const std::string first =
        record(field("understand"), field(ROZUMET_852), field("understood"), field("understood"));
    session.send("3\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 8, " 1. Zadej zakladni tvar : ")));
    session.send("understand\rrozumět\runderstood\runderstood\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 13, " 2. Zadej zakladni tvar : ")));
    EXPECT_EQ(file_bytes(file("slovnik.slv")), first) << "each entry is written once typed";

    // Backspace takes back a whole Czech letter.
    session.send("say\rříč");
    session.send_key(Key::backspace);
    session.send("ct\rsaid\rsaid\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 18, " 3. Zadej zakladni tvar : ")));
    // A leading blank is kept; of a long line the first 12 letters are stored, all are shown.
    session.send(" lie\rnejpřívětivější\r\rABCDEFGHIJKLMNO\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 23, "Počet slovíček ve slovníku : 3")));

    std::vector<ShownRow> rows = {
        {2, CREATING_TITLE_ROW, {{1, 80, 10}}},
        {4,
         CREATING_NAME_PROMPT + "slovnik",
         {{1, 44, 12}, {45, 49, 14}, {50, 56, 12}, {57, 80, 14}}},
        {6, COUNT_PROMPT + "3", {{1, 36, 15}, {37, 80, 14}}},
        {23, "Počet slovíček ve slovníku : 3", {{1, 29, 6}, {30, 80, 14}}},
    };
    for (auto shown : {entry_rows(8, 1, "understand", "rozumět", "understood", "understood"),
                       entry_rows(13, 2, "say", "říct", "said", "said"),
                       entry_rows(18, 3, " lie", "nejpřívětivější", "", "ABCDEFGHIJKLMNO")})
        rows.insert(rows.end(), shown.begin(), shown.end());
    std::string expected[26];
    for (int row = 1; row <= 25; ++row) expected[row] = padded("");
    for (const ShownRow& shown : rows) {
        expected[shown.row] = padded(shown.text);
        EXPECT_TRUE(row_shows(session.screen(), shown.row, expected[shown.row], shown.colours));
    }
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(session.row_text(row), expected[row]) << row;
    EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));

    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    // A shorter text leaves the bytes of the longer one typed before it behind its own.
    EXPECT_EQ(file_bytes(file("slovnik.slv")),
              first +
                  record(field(3, "sayerstand\0\0"s), field(4, RICT_852 + "m\xD8t\0\0\0\0\0"s),
                         field(4, "saidrstood\0\0"s), field(4, "saidrstood\0\0"s)) +
                  record(field(4, " lierstand\0\0"s), field(12, NEJPRIVETIVE_852),
                         field(0, "saidrstood\0\0"s), field(12, "ABCDEFGHIJKL")));
}

// Enter alone names the default dictionary, which is emptied before the count is asked.
TEST_F(CreateDictionaryTest, AnEmptyNameReplacesTheStarterDictionaryAndACountOf0LeavesItEmpty) {
    write_file(file("TuLo.slv"), record_bytes(numbered_entries(3)));
    session.send("\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 6, COUNT_PROMPT)));
    EXPECT_EQ(file_bytes(file("TuLo.slv")), "");

    session.send("0\r");
    ASSERT_TRUE(session.wait_for(text_at(1, 8, "Počet slovíček ve slovníku : 0")));
    EXPECT_EQ(session.row_text(4), padded(CREATING_NAME_PROMPT));
    EXPECT_EQ(session.row_text(7), padded(""));
    EXPECT_EQ(session.cursor(), (CursorView{1, 9, true}));
    session.send("\r");
    ASSERT_TRUE(session.wait_for(menu_shown()));
    EXPECT_EQ(file_bytes(file("TuLo.slv")), "");
}

} // namespace
} // namespace morvex::e2e
