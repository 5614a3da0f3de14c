// A drill that cannot ask its first question ends the run on a real terminal: the report below
// the typed name, the error number as exit status, and the terminal's modes as they were.
#include <fstream>
#include <optional>

#include "drill_session.hpp"

namespace morvex::e2e {
namespace {

TEST(DrillErrorExitTest, AMissingOrEmptyDictionaryEndsTheRunRightAfterItsName) {
    const struct {
        const char* key;
        const char* name;
        std::optional<std::string> file_bytes; // none: there is no such file
        int status;
        const char* report;
    } cases[] = {
        {"b", "chybi", std::nullopt, 2, "Runtime error 002 at open_existing."},
        {"r", "prazdny", "", 100, "Runtime error 100 at read_entry."},
        // A remainder shorter than a record is no entry.
        {"t", "zbytek", std::string(51, 'x'), 100, "Runtime error 100 at read_entry."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession session;
        ASSERT_TRUE(session.wait_for(menu_shown()));
        if (c.file_bytes)
            std::ofstream(session.working_directory() / (std::string(c.name) + ".slv"),
                          std::ios::binary)
                << *c.file_bytes;
        session.send(c.key);
        ASSERT_TRUE(session.wait_for(name_prompt_shown()));

        session.send(std::string(c.name) + "\r");
        EXPECT_EQ(session.wait_exit(), ExitStatus::code(c.status));
        // The name's line end and the report's each moved the menu up one row.
        EXPECT_EQ(session.row_text(21), testing::menu_row(23));
        EXPECT_EQ(session.row_text(22), padded(""));
        EXPECT_EQ(session.row_text(23), padded(testing::DRILL_NAME_PROMPT + c.name));
        EXPECT_EQ(session.row_text(24), padded(c.report));
        EXPECT_EQ(session.row_text(25), padded(""));
        EXPECT_EQ(session.cursor(), (CursorView{1, 25, true}));
        EXPECT_TRUE(same_modes(session.initial_modes(), session.modes()));
    }
}

} // namespace
} // namespace morvex::e2e
