// The tone generator standing in for the PC speaker, and the silent one that only keeps time.
#pragma once

namespace morvex {

class ToneGenerator {
  public:
    virtual ~ToneGenerator() = default;
    virtual void tone_on(unsigned hertz) = 0;
    // Lasts the given time by the monotonic clock, sounding the tone that is on.
    virtual void wait_ms(unsigned milliseconds) = 0;
    virtual void tone_off() = 0;
};

class SilentTone : public ToneGenerator {
  public:
    void tone_on(unsigned) override {}
    void wait_ms(unsigned milliseconds) override;
    void tone_off() override {}
};

// Sleeps until the monotonic clock reaches the start time plus the given time.
void sleep_ms_monotonic(unsigned milliseconds);

} // namespace morvex
