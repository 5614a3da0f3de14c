// The sixteen PC text colours by their numbers, and the blink bit added to one of them.
#pragma once

#include <cstdint>

namespace morvex {

inline constexpr std::uint8_t BLACK = 0;
inline constexpr std::uint8_t BLUE = 1;
inline constexpr std::uint8_t GREEN = 2;
inline constexpr std::uint8_t CYAN = 3;
inline constexpr std::uint8_t RED = 4;
inline constexpr std::uint8_t MAGENTA = 5;
inline constexpr std::uint8_t BROWN = 6;
inline constexpr std::uint8_t LIGHT_GREY = 7;
inline constexpr std::uint8_t DARK_GREY = 8;
inline constexpr std::uint8_t LIGHT_BLUE = 9;
inline constexpr std::uint8_t LIGHT_GREEN = 10;
inline constexpr std::uint8_t LIGHT_CYAN = 11;
inline constexpr std::uint8_t LIGHT_RED = 12;
inline constexpr std::uint8_t LIGHT_MAGENTA = 13;
inline constexpr std::uint8_t YELLOW = 14;
inline constexpr std::uint8_t WHITE = 15;

inline constexpr std::uint8_t BLINK = 128;

} // namespace morvex
