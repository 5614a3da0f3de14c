// The state of the run shared by the menu and every screen, all in one place; all of it starts
// zero or empty, and reset_run() brings it back there.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dictionary/file/dictionary_file.hpp"
#include "dictionary/file/verb_entry.hpp"

namespace morvex {

// Every text the program handles holds at most this many bytes.
inline constexpr std::size_t WORKING_STRING_SIZE = 255;

// The form a drill question shows.
enum class DrillMode : std::uint8_t { base_form = 1, czech_form, past_simple, past_participle };

// Right and wrong answers of the whole run; each wraps to 0 after 65535.
struct DrillScore {
    std::uint16_t correct_count = 0;
    std::uint16_t wrong_count = 0;
};

struct RunState {
    // 1 plays the tones, 0 keeps the speaker silent.
    std::uint8_t sound_on = 0;
    // The key the menu read last; a drill started with "R" or "r" draws its form every question.
    std::uint8_t menu_key = 0;
    DrillMode drill_mode = DrillMode::base_form;
    DrillScore drill_score;
    // Both keep their value until the next name prompt.
    std::string typed_name;
    std::string dictionary_path;
    // One per form in record order: the drawn entry's forms, or the lines just typed.
    std::array<std::string, 4> form_text;
    // One per form: the answers typed in a drill question.
    std::array<std::string, 4> answer_text;
    std::uint16_t entry_number = 0;
};

inline RunState run;
// The one record buffer of the run: every dictionary read fills it and every write takes it, so
// the bytes a shorter text leaves behind in a field reach the file as they stood.
inline VerbEntry entry_buffer;
// The one dictionary file slot of the run.
inline DictionaryFile dictionary_file;

// Closes the dictionary still open and starts the run's state afresh, as at start-up.
void reset_run();

} // namespace morvex
