// The path a typed dictionary name makes.
#include "run/run_state.hpp"
#include "dictionary/name_prompt.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using NamePromptTest = HeadlessTest;

// An empty name becomes TuLo.slv; any other gets .slv added exactly as typed. Folders and outer
// spaces are kept, and an extension already there is not recognised, so verbs.slv turns into
// verbs.slv.slv.
TEST_F(NamePromptTest, TheTypedNameGetsTheExtensionOrTheDefaultName) {
    const struct {
        const char* typed;
        const char* path;
    } cases[] = {{"verbs", "verbs.slv"},
                 {"", "TuLo.slv"},
                 {"verbs.slv", "verbs.slv.slv"},
                 {"/tmp/dir/verbs", "/tmp/dir/verbs.slv"},
                 {" a b ", " a b .slv"}};
    for (const auto& c : cases) {
        run.typed_name = c.typed;
        make_dictionary_path();
        EXPECT_EQ(run.dictionary_path, c.path) << '"' << c.typed << '"';
    }
}

} // namespace
} // namespace morvex::testing
