// The tone generator of a machine without sound: it only keeps the time.
#pragma once

#include "console/sound/monotonic_clock.hpp"
#include "console/tone.hpp"

namespace morvex {

class SilentTone : public ToneGenerator {
  public:
    void tone_on(unsigned) override {}
    void wait_ms(unsigned milliseconds) override { sleep_ms_monotonic(milliseconds); }
    void tone_off() override {}
};

} // namespace morvex
