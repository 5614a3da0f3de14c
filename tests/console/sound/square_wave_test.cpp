// The square wave on its own buffers: pitch, amplitude, length, and a phase that never jumps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/sound/square_wave.hpp"

namespace morvex {
namespace {

// Draws samples from a SquareWave and judges them by their signs: where neighbours differ in sign
// the wave has crossed zero, and the distance between crossings is a half period. The wave keeps
// its phase between calls, so play called twice on one object gives adjoining stretches of a
// single signal. The tests rely on this to cut a wave into pieces or to change its frequency
// midway. A frequency has to be set before the samples are drawn.
constexpr unsigned RATE = 48000;
constexpr std::int16_t AMPLITUDE = 6000;

// Lengths of the stretches on one side of zero.
std::vector<std::size_t> half_periods(const std::vector<std::int16_t>& samples) {
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Index 0 opens the first run, so back() has an element from then on. Zero counts as not
        // positive. For example, {5, 5, -5} gives {2, 1}, and no samples give no lengths.
        if (i == 0 || (samples[i] > 0) != (samples[i - 1] > 0)) lengths.push_back(0);
        ++lengths.back();
    }
    return lengths;
}

std::vector<std::int16_t> play(SquareWave& wave, std::size_t count) {
    std::vector<std::int16_t> samples(count);
    wave.fill(samples);
    return samples;
}

TEST(SquareWaveTest, ZeroCrossingsGiveThePitchAndEverySampleIsAtFullSwing) {
    for (unsigned hertz : {150U, 250U, 300U, 350U, 1000U}) {
        SquareWave wave(RATE, AMPLITUDE);
        wave.set_frequency(hertz);
        const std::vector<std::int16_t> second = play(wave, RATE);
        std::size_t crossings = 0;
        for (std::size_t i = 1; i < second.size(); ++i) {
            if ((second[i] > 0) != (second[i - 1] > 0)) ++crossings;
        }
        // A period crosses zero twice, so 250 Hz gives about 500 crossings, halved to 250. The 1 %
        // margin, here 2.5, absorbs a crossing lost at either end of the second.
        EXPECT_NEAR(static_cast<double>(crossings) / 2, hertz, hertz * 0.01) << hertz;
        for (std::int16_t sample : second) {
            ASSERT_TRUE(sample == AMPLITUDE || sample == -AMPLITUDE) << hertz << ": " << sample;
        }
    }
}

TEST(SquareWaveTest, FillsExactlyTheSamplesItIsGiven) {
    SquareWave wave(RATE, AMPLITUDE);
    wave.set_frequency(250);
    std::vector<std::int16_t> buffer(100, 12345);
    // The span covers indexes 10 to 89, which leaves ten marker values on each side to reveal a
    // write out of bounds.
    wave.fill(std::span(buffer).subspan(10, 80));
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (i < 10 || i >= 90)
            EXPECT_EQ(buffer[i], 12345) << i;
        else
            EXPECT_NE(buffer[i], 12345) << i;
    }
}

TEST(SquareWaveTest, BufferBoundariesDoNotShowInTheWave) {
    SquareWave whole(RATE, AMPLITUDE);
    whole.set_frequency(350);
    const std::vector<std::int16_t> expected = play(whole, 5000);

    SquareWave pieces(RATE, AMPLITUDE);
    pieces.set_frequency(350);
    std::vector<std::int16_t> joined;
    // The sizes add up to 5000, the length of the whole. A half period at 350 Hz is about 68.6
    // samples, so 68 and 69 cut close to a crossing.
    for (std::size_t size : {1, 7, 68, 69, 137, 1000, 3718}) {
        const std::vector<std::int16_t> piece = play(pieces, size);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, expected);
}

TEST(SquareWaveTest, APitchChangeContinuesTheHalfPeriodItFallsIn) {
    // 250 Hz and 300 Hz have half periods of 96 and 80 samples; a change that restarted or
    // stalled the wave would leave one outside that range.
    for (std::size_t change_at : {50, 96, 150, 1013}) {
        SquareWave wave(RATE, AMPLITUDE);
        wave.set_frequency(250);
        std::vector<std::int16_t> samples = play(wave, change_at);
        wave.set_frequency(300);
        const std::vector<std::int16_t> after = play(wave, 2000);
        samples.insert(samples.end(), after.begin(), after.end());
        std::vector<std::size_t> lengths = half_periods(samples);
        lengths.pop_back(); // cut by the buffer's end
        for (std::size_t length : lengths) {
            EXPECT_GE(length, 80U) << "change at " << change_at;
            EXPECT_LE(length, 96U) << "change at " << change_at;
        }
    }
}

TEST(SquareWaveTest, NoFrequencyIsSilence) {
    SquareWave wave(RATE, AMPLITUDE);
    wave.set_frequency(300);
    // These samples set the wave running first, so the silence must come from the frequency 0 and
    // not from a fresh object.
    play(wave, 100);
    wave.set_frequency(0);
    EXPECT_EQ(play(wave, 500), std::vector<std::int16_t>(500, 0));
}

} // namespace
} // namespace morvex
