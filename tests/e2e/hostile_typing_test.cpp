// What a keyboard or a terminal may send besides keys: mouse reports, pasted-text markers,
// unknown function keys, terminal replies, bytes that are not UTF-8, control characters and
// pastes of thousands of characters. The menu ignores what is no key, a line keeps its first 126
// characters, and the screens go on from where they stood.
#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/dictionary_entries.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {
namespace {

using morvex::testing::make_entry;
using morvex::testing::record_bytes;

// None of these is a key, and "k" inside the mouse report would end the run if it were taken.
using HostileTypingTest = MorvexTest;

constexpr std::string_view NO_KEYS[] = {
    "\x1b[Mkkk",                    // an X10 mouse report
    "\x1b[<0;75;11M\x1b[<0;75;11m", // SGR mouse press and release
    "\x1b[200~\x1b[201~",           // an empty bracketed paste
    "\x1b[99~\x1b[57399u\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;"
    "27;28;29;30;31;32;33;34;35~",
    "\x1b]11;rgb:0000/0000/0000\x07",                       // a colour reply ended by BEL
    "\x1bP1$r0m\x1b\\",                                     // a DCS reply ended by ST
    "\x1b[?62;22c\x1b[>1;4000;0c",                          // device attribute replies
    "\xff\xfe\xc0\x80\xed\xa0\x80\xf8\x88\x80\x80\x80\xc3", // no UTF-8 at all
    "\x80\xbf",                                             // continuation bytes without a lead
};

TEST_F(HostileTypingTest, WhatIsNoKeyLeavesTheMenuAsItWasAndItsKeysStillWork) {
    const std::vector<std::string> menu = frame_of(session.screen());
    for (std::string_view bytes : NO_KEYS) session.send(bytes);
    session.send("y");
    ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::SOUND_OFF_MENU_ROW)));
    session.send("z");
    ASSERT_TRUE(session.wait_for(text_at(1, 12, testing::menu_row(12))));
    EXPECT_EQ(frame_of(session.screen()), menu);
    EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));
    EXPECT_EQ(session.screen().bells(), 0);
    EXPECT_EQ(session.screen().title_changes(), 0);
    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
}

// Control characters that the line editor ignores; Esc, Enter, Backspace and the recall keys are
// editing keys and stay out.
constexpr std::string_view IGNORED_CONTROLS = "\x02\x05\x07\x09\x0b\x0c\x0e\x10\x1c\x1f";

TEST_F(HostileTypingTest, APasteOfThousandsOfCharactersIsCutTo126AndNamesTheDictionary) {
    std::string paste;
    while (paste.size() < 8000)
        paste += "ěšč" + std::string(IGNORED_CONTROLS) + "\xff\xc3x\x1b[M!!!";
    const std::string kept = [] {
        std::string text;
        for (int i = 0; i < 31; ++i) text += "ěščx";
        return text + "ěš";
    }();
    const VerbEntry go = make_entry("go", "jít", "went", "gone");
    write_file(session.working_directory() / (kept + ".slv"), record_bytes({go}));

    session.send("s");
    ASSERT_TRUE(session.wait_for(text_at(1, 4, "Zadej název slovníku")));
    session.send(paste);
    // The echo starts behind the 58 columns of the prompt and wraps twice.
    ASSERT_TRUE(session.wait_for(cursor_at(25, 6)));
    EXPECT_EQ(session.text(59, 4, 22) + session.text(1, 5, 80) + session.text(1, 6, 24), kept);
    EXPECT_EQ(session.text(25, 6, 56), std::string(56, ' '));
    session.send("\r");
    ASSERT_TRUE(session.wait_for(listing_footer_shown()));
    EXPECT_EQ(session.row_text(10), listing_row(1, go));
    EXPECT_EQ(session.screen().bells(), 0);
}

// A drill answer typed with a mouse click, an unknown key and a cursor key in its middle, and one
// pasted far beyond its cell.
TEST_F(HostileTypingTest, ADrillAnswerGoesOnWhereItStoodAndAPasteRunsOverTheGridOnly) {
    write_file(session.working_directory() / "go.slv",
               record_bytes({make_entry("go", "jít", "went", "gone")}));
    session.send("b");
    ASSERT_TRUE(session.wait_for(text_at(1, 25, "Zadej název slovníku")));
    session.send("go\r");
    ASSERT_TRUE(session.wait_for(cursor_at(24, 15)));
    session.send("j\x1b[M#!!í\x1b[25~\x1b[1;5A\x1b[<64;30;15Mt\r");
    ASSERT_TRUE(session.wait_for(cursor_at(40, 15)));
    EXPECT_EQ(session.text(24, 15, 4), "jít ");
    session.send("went\rgone\r");
    ASSERT_TRUE(session.wait_for(text_at(36, 17, "DOBŘE")));
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Pro návrat do hlavního menu")));
    session.send("x");

    ASSERT_TRUE(session.wait_for(cursor_at(24, 15)));
    session.send(std::string(3000, 'a'));
    ASSERT_TRUE(session.wait_for(text_at(1, 16, std::string(69, 'a'))));
    EXPECT_EQ(session.text(24, 15, 57), std::string(57, 'a'));
    EXPECT_EQ(session.text(70, 16, 1), "╝") << "126 characters, no more";
    EXPECT_EQ(session.cursor(), (CursorView{70, 16, true}));
    session.send("\rwent\rgone\r");
    ASSERT_TRUE(session.wait_for(shown_in_some_row(34, "ŠPATNĚ  !!!")));
    ASSERT_TRUE(session.wait_for(shown_in_some_row(1, "Pro návrat do hlavního menu")));
    session.send("m");
    ASSERT_TRUE(session.wait_for(menu_shown()));
}

} // namespace
} // namespace morvex::e2e
