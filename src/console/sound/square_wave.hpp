// The square wave that stands in for the speaker: samples of a tone whose pitch can change at
// any sample without breaking the wave.
#pragma once

#include <cstdint>
#include <span>

namespace morvex {

class SquareWave {
  public:
    SquareWave(unsigned sample_rate, std::int16_t amplitude);

    // 0 gives silence. The phase runs on, so a new pitch continues the wave where it stands.
    void set_frequency(unsigned hertz);
    // The next samples of the wave; consecutive calls continue each other.
    void fill(std::span<std::int16_t> samples);

  private:
    unsigned sample_rate_;
    std::int16_t amplitude_;
    unsigned hertz_ = 0;
    // Position within the current cycle in units of 1/sample_rate of a cycle, so integral
    // frequencies never drift.
    unsigned phase_ = 0;
};

} // namespace morvex
