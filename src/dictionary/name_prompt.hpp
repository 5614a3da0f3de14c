// The question every screen asks for a dictionary's name, and the path it makes of the answer.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvex {

inline constexpr std::string_view DEFAULT_DICTIONARY = "TuLo.slv";
inline constexpr std::string_view DICTIONARY_EXTENSION = ".slv";

// Writes the question, "název" in yellow and ".slv): " in the question's colour, reads the name
// echoed in yellow into typed_name and sets dictionary_path from it.
void ask_dictionary_name(std::string_view question, std::uint8_t colour);

// The same question for the screens that open an existing dictionary: there Enter alone may lead
// to the learner's own copy of the installed starter dictionary (default_dictionary_to_open).
void ask_existing_dictionary_name(std::string_view question, std::uint8_t colour);

// Sets dictionary_path from typed_name: the name and ".slv", or the default for an empty name.
void make_dictionary_path();

} // namespace morvex
