// The tone generator standing in for the PC speaker: what the console asks of every sound adapter.
#pragma once

namespace morvex {

class ToneGenerator {
  public:
    virtual ~ToneGenerator() = default;
    virtual void tone_on(unsigned hertz) = 0;
    // Lasts the given time by the monotonic clock, sounding the tone that is on.
    virtual void wait_ms(unsigned milliseconds) = 0;
    virtual void tone_off() = 0;
    // Gets the device ready ahead of the tones that may follow; a generator that has nothing to
    // open does nothing.
    virtual void prepare() {}
};

} // namespace morvex
