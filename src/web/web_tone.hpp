// The PC speaker in the browser: a square wave on Web Audio, its waits kept by the audio clock.
#pragma once

#include "console/tone.hpp"

namespace morvex {

class WebTone : public ToneGenerator {
  public:
    void tone_on(unsigned hertz) override;
    void wait_ms(unsigned milliseconds) override;
    void tone_off() override;
};

} // namespace morvex
