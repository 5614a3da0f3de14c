// Square-wave samples from a phase accumulator kept across pitch changes and buffers.
#include "console/sound/square_wave.hpp"

namespace morvex {

SquareWave::SquareWave(unsigned sample_rate, std::int16_t amplitude)
    : sample_rate_(sample_rate), amplitude_(amplitude) {}

void SquareWave::set_frequency(unsigned hertz) {
    hertz_ = hertz % sample_rate_;
}

void SquareWave::fill(std::span<std::int16_t> samples) {
    const auto low = static_cast<std::int16_t>(-amplitude_);
    for (std::int16_t& sample : samples) {
        if (hertz_ == 0) {
            sample = 0;
            continue;
        }
        sample = phase_ < sample_rate_ / 2 ? amplitude_ : low;
        phase_ += hertz_;
        if (phase_ >= sample_rate_) phase_ -= sample_rate_;
    }
}

} // namespace morvex
