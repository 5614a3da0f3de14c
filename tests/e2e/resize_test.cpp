// Resizing the terminal under the menu: a window too small and then big enough again, and a
// larger one, both get the whole menu drawn afresh.
#include "morvex_fixture.hpp"

namespace morvex::e2e {
namespace {

class ResizeTest : public MorvexTest {
  protected:
    // Resizes and waits until the program has answered with output and gone quiet.
    ::testing::AssertionResult resize_and_wait(int columns, int rows, const Condition& shown) {
        const std::size_t before = session.bytes_received();
        session.resize(columns, rows);
        return session.wait_for([this, before, &shown](const Screen& screen) {
            return session.bytes_received() > before && shown(screen);
        });
    }
};

TEST_F(ResizeTest, TooSmallAndBackGetsTheMenuDrawnWhole) {
    const std::vector<std::string> menu = frame_of(session.screen());
    ASSERT_TRUE(resize_and_wait(60, 20, [](const Screen&) { return true; }));
    ASSERT_TRUE(resize_and_wait(80, 25, menu_shown()));
    EXPECT_EQ(frame_of(session.screen()), menu);
    EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));
}

TEST_F(ResizeTest, ALargerWindowKeepsTheMenuAtTheTopLeft) {
    const std::vector<std::string> menu = frame_of(session.screen());
    ASSERT_TRUE(resize_and_wait(100, 30, menu_shown()));
    EXPECT_EQ(frame_of(session.screen()), menu);
    for (int row = 1; row <= 30; ++row)
        EXPECT_EQ(session.text(81, row, 20), std::string(20, ' ')) << row;
    for (int row = 26; row <= 30; ++row) EXPECT_EQ(session.text(1, row, 80), padded("")) << row;
    EXPECT_EQ(session.cursor(), (CursorView{1, 24, true}));

    session.send("k");
    EXPECT_EQ(session.wait_exit(), ExitStatus::code(0));
    EXPECT_EQ(frame_of(session.screen()), menu);
}

} // namespace
} // namespace morvex::e2e
