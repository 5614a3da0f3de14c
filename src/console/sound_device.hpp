// The run's one tone generator: the best sound the machine offers, chosen once at start-up.
#pragma once

#include "tone.hpp"

namespace morvex {

// ALSA's default PCM, else a virtual console's speaker, else silence with the same waits. Opens
// without delay or message; the device is closed when the process exits.
ToneGenerator& open_sound_device();

// For the terminal's signal handlers: leaves no tone sounding; async-signal-safe. Only the
// console speaker needs it: ALSA is written only inside wait_ms, so once the process stops or
// ends its short queue runs out.
void silence_sound_device();

} // namespace morvex
