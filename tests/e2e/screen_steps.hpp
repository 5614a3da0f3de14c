// The dictionary screens driven from the menu and back, step by step, for the tests that run
// several of them or several copies of the program.
#pragma once

#include <string>
#include <string_view>

#include "pty_session.hpp"

namespace morvex::e2e {

// The four forms of a verb, each ended by Enter, as the adding and creating screens read them.
std::string typed_forms(std::string_view base, std::string_view czech, std::string_view past,
                        std::string_view participle);

// Answers every pause of a listing until its closing prompt, then presses Enter.
::testing::AssertionResult finish_listing(PtySession& session);
// From the menu: the screen's key and the dictionary's name, the listing passed, and the screen's
// first prompt behind it shown.
::testing::AssertionResult open_adding(PtySession& session, std::string_view name);
::testing::AssertionResult open_correcting(PtySession& session, std::string_view name);
// From the fourth form's Enter: the second listing passed and the menu shown again; a correction
// is not continued.
::testing::AssertionResult back_from_adding(PtySession& session);
::testing::AssertionResult back_from_correcting(PtySession& session);

} // namespace morvex::e2e
