// The drill fixture: fresh run state, dictionaries written as plain record bytes.
#include "drill_fixture.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "console/utf8.hpp"
#include "dictionary/file/dictionary_file.hpp"

namespace morvex::testing {

// Throws instead of returning partial bytes, so an unsuitable test text stops the test where it is
// converted.
std::string cp852(std::string_view utf8) {
    std::string bytes;
    if (!utf8_to_cp852(utf8, bytes)) throw std::invalid_argument("text has no CP852 form");
    return bytes;
}

// Mode n shows form n - 1, which is left out here. For GO and mode 3 the keys are go, jít and
// gone, each with its Enter.
std::string answers_for(const Forms& forms, DrillMode mode) {
    std::string keys;
    for (std::size_t form = 0; form < 4; ++form)
        if (form + 1 != static_cast<std::size_t>(mode)) keys += forms[form] + "\n";
    return keys;
}

// The run state, entry buffer and dictionary slot are globals that outlive a test, so they are
// reset before the next one starts.
void DrillTest::SetUp() {
    attach_console(keys, tones);
    run = RunState{};
    entry_buffer = VerbEntry{};
    dictionary_file.close_dictionary();
    std::string pattern = (std::filesystem::temp_directory_path() / "morvex-drill-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
    // string and is copied to the directory afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temp dir");
    directory = pattern;
}

void DrillTest::TearDown() {
    // A run stopped inside the drill leaves the slot open.
    dictionary_file.close_dictionary();
    std::filesystem::remove_all(directory);
}

std::string DrillTest::make_dictionary(const std::string& name, const std::vector<Forms>& entries) {
    // Truncation lets a second call with the same name replace the dictionary. An empty list
    // leaves a file of zero bytes.
    std::ofstream file(directory / (name + ".slv"), std::ios::binary | std::ios::trunc);
    for (const Forms& forms : entries) {
        VerbEntry entry;
        for (std::size_t form = 0; form < 4; ++form)
            entry.store_field(static_cast<VerbForm>(form), cp852(forms[form]));
        file.write(reinterpret_cast<const char*>(entry.bytes.data()), ENTRY_SIZE);
    }
    return (directory / name).string();
}

void DrillTest::enter_drill(std::uint8_t menu_key, DrillMode mode) {
    run.menu_key = menu_key;
    run.drill_mode = mode;
    set_colour(15);
    move_cursor(1, 24);
}

void DrillTest::answer_every_question(const std::vector<Forms>& entries, std::size_t questions,
                                      const std::string& last_keys) {
    // The entries and last keys are captured by value because the handler runs after this call has
    // returned, when a temporary list such as {GO} is gone.
    keys.before_key = [this, entries, questions, last_keys] {
        // The first answer of a question is read on the grid's answer row.
        if (keys.keys_left() != 0 || console_grid().row != 15) return;
        // The question is noted before the size is compared below, so the last question already
        // counts itself and gets the last keys.
        drawn.push_back({run.entry_number, run.drill_mode});
        // Entry numbers start at 1. A 0 would wrap to a huge index, and at() would throw.
        keys.type(answers_for(entries.at(run.entry_number - 1u), run.drill_mode));
        keys.type(drawn.size() == questions ? last_keys : "\n");
    };
}

} // namespace morvex::testing
