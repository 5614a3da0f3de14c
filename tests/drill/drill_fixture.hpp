// The drill tests' fixture: a headless console whose keys a test can supply as the questions
// come, a tone recorder that keeps the screen at every tone, and dictionaries in a temp dir.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shared/run_state.hpp"
#include "support/headless_backend.hpp"

namespace morvex::testing {

// Scripted keys, with a look at the program before every key it reads.
class RespondingBackend : public HeadlessBackend {
  public:
    PcKey read_key() override {
        if (before_key) before_key();
        return HeadlessBackend::read_key();
    }
    std::function<void()> before_key;
};

class ToneWithScreen : public RecordingTone {
  public:
    void tone_on(unsigned hertz) override {
        screens_at_tone_on.push_back(console_grid());
        RecordingTone::tone_on(hertz);
    }
    std::vector<ScreenGrid> screens_at_tone_on;
};

// The four forms of a verb in record order, as UTF-8.
using Forms = std::array<std::string, 4>;

inline const Forms GO = {"go", "jít", "went", "gone"};

// CP852 bytes of a UTF-8 test text.
std::string cp852(std::string_view utf8);

// The keys that type the three forms a question in this mode asks for, each ended by Enter.
std::string answers_for(const Forms& forms, DrillMode mode);

class DrillTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the entries as the dictionary `name`.slv in the temp dir and returns the name to type
    // for it: its absolute path without ".slv".
    std::string make_dictionary(const std::string& name, const std::vector<Forms>& entries);
    // Leaves the console as the menu hands it to a drill: white, cursor at column 1 of row 24.
    void enter_drill(std::uint8_t menu_key, DrillMode mode);
    // From the next question on, answers each question right by the drawn entry of `entries`
    // and the shown form, noting both in `drawn`; after `questions` questions presses `last_keys`
    // instead of asking for the next.
    void answer_every_question(const std::vector<Forms>& entries, std::size_t questions,
                               const std::string& last_keys = "m");

    struct Drawn {
        std::uint16_t entry_number;
        DrillMode mode;
    };
    std::vector<Drawn> drawn;

    RespondingBackend keys;
    ToneWithScreen tones;
    std::filesystem::path directory;
};

} // namespace morvex::testing
