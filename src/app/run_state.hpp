// The state of the run shared by the menu and every screen; all of it starts zero or empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace morvex {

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

} // namespace morvex
