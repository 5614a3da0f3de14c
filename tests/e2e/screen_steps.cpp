// Each step waits for the screen it leads to, so that the next keys reach the prompt meant.
#include "screen_steps.hpp"

#include "morvex_fixture.hpp"
#include "record_screens.hpp"
#include "support/expected_screens.hpp"

namespace morvex::e2e {

std::string typed_forms(std::string_view base, std::string_view czech, std::string_view past,
                        std::string_view participle) {
    std::string keys;
    // For "go", "jít", "went" and "gone" the keys are "go\rjít\rwent\rgone\r"; an empty form still
    // gives its Enter.
    for (std::string_view form : {base, czech, past, participle}) keys += std::string(form) + "\r";
    return keys;
}

::testing::AssertionResult finish_listing(PtySession& session) {
    const Condition pause = text_at(1, 24, testing::PAUSE_ROW);
    // Each turn stops at a pause or at the closing prompt, so listings of any length pass, even
    // one without a pause. A wait that fails is returned as it is, with its message.
    for (;;) {
        auto shown = session.wait_for([&pause](const Screen& screen) {
            return pause(screen) || listing_footer_shown()(screen);
        });
        if (!shown) return shown;
        // The wait succeeded, so a screen without the pause row shows the closing prompt.
        if (!pause(session.screen())) break;
        session.send(" ");
    }
    session.send("\r");
    return ::testing::AssertionSuccess();
}

namespace {

::testing::AssertionResult open_listed(PtySession& session, char key, std::string_view name,
                                       const std::string& prompt) {
    // The menu must be on the screen already, for the key is sent without a wait.
    session.send(std::string(1, key));
    if (auto shown = session.wait_for(text_at(1, 4, testing::LISTING_NAME_PROMPT)); !shown)
        return shown;
    session.send(std::string(name) + "\r");
    if (auto listed = finish_listing(session); !listed) return listed;
    // The prompt's row depends on how the listing ended, so it is looked for in every row.
    return session.wait_for(shown_in_some_row(1, prompt));
}

} // namespace

::testing::AssertionResult open_adding(PtySession& session, std::string_view name) {
    return open_listed(session, 'p', name, testing::ADDING_BASE_PROMPT);
}

::testing::AssertionResult open_correcting(PtySession& session, std::string_view name) {
    return open_listed(session, 'o', name, testing::ENTRY_NUMBER_PROMPT);
}

::testing::AssertionResult back_from_adding(PtySession& session) {
    // The caller has sent the fourth form's Enter; this picks up at the listing that follows it.
    if (auto listed = finish_listing(session); !listed) return listed;
    return session.wait_for(menu_shown());
}

::testing::AssertionResult back_from_correcting(PtySession& session) {
    if (auto listed = finish_listing(session); !listed) return listed;
    // Correcting asks one question more than adding does, and the menu comes only after the "n"
    // that declines it.
    if (auto asked = session.wait_for(shown_in_some_row(1, testing::CONTINUE_QUESTION)); !asked)
        return asked;
    session.send("n");
    return session.wait_for(menu_shown());
}

} // namespace morvex::e2e
