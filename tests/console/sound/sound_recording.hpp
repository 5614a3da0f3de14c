// The recording every test of this program plays into, set up before the first ALSA call.
#pragma once

#include "support/alsa_recording.hpp"

namespace morvex::testing {

const AlsaRecording& sound_recording();

} // namespace morvex::testing
