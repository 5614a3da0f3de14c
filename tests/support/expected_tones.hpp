// The tones a drill plays, as the tests that record them expect them: the rising tune of a right
// answer and the low tone of a wrong one.
#pragma once

namespace morvex::testing {

struct Note {
    double hertz;
    double milliseconds;
};

inline constexpr Note TUNE[] = {{250, 270}, {300, 250}, {350, 300}};
inline constexpr Note BUZZ = {150, 800};

} // namespace morvex::testing
