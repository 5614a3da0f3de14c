// The tone finder and the WAV reader on signals whose answer is known.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "console/sound/square_wave.hpp"
#include "support/wav_analysis.hpp"

namespace morvex::testing {
namespace {

// Checks the two analysis helpers against input built by hand. For find_tones, append strings
// together stretches of one SquareWave and the tones found are compared with the known times. For
// read_wav, a small file is assembled byte by byte, written to the temporary directory, read back
// and removed.
constexpr unsigned RATE = 48000;

void append(SquareWave& wave, unsigned hertz, unsigned milliseconds,
            std::vector<std::int16_t>& samples) {
    wave.set_frequency(hertz);
    // At 48000 samples a second, 15 ms become 720 samples. The wave comes in by reference, so its
    // phase carries over from one stretch to the next.
    std::vector<std::int16_t> part(std::size_t{milliseconds} * RATE / 1000);
    wave.fill(part);
    samples.insert(samples.end(), part.begin(), part.end());
}

TEST(WavAnalysisTest, FindsEachPitchChangeAndEachSilence) {
    SquareWave wave(RATE, 6000);
    std::vector<std::int16_t> samples;
    append(wave, 0, 15, samples);
    append(wave, 250, 100, samples);
    append(wave, 300, 50, samples);
    append(wave, 0, 20, samples);
    append(wave, 150, 200, samples); // picks up mid-period where 300 Hz stopped
    append(wave, 0, 5, samples);

    const std::vector<Tone> tones = find_tones(samples, RATE);
    struct Expected {
        double hertz, start_ms, length_ms;
    };
    // Starts are the sums of what came before: 15, then 15 + 100 = 115, then 115 + 50 + 20 = 185.
    // The silences yield no entry of their own.
    const Expected expected[] = {{250, 15, 100}, {300, 115, 50}, {150, 185, 200}};
    // A differing count has to stop the test here, since the loop indexes both lists by the same
    // i.
    ASSERT_EQ(tones.size(), std::size(expected));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_NEAR(tones[i].hertz, expected[i].hertz, expected[i].hertz * 0.01) << i;
        // A pitch change is placed within the half period it falls in.
        EXPECT_NEAR(tones[i].start_ms, expected[i].start_ms, 2.1) << i;
        EXPECT_NEAR(tones[i].length_ms, expected[i].length_ms, 2.1) << i;
    }
    EXPECT_TRUE(find_tones(std::vector<std::int16_t>(1000, 0), RATE).empty());
}

TEST(WavAnalysisTest, ReadsPastOtherChunksAndAnUnfinishedDataSize) {
    const std::int16_t samples[] = {100, -200, 300};
    // The layout is 12 bytes of RIFF header, 24 of format chunk, 12 of LIST chunk and 8 of data
    // header, so the samples start at 56 and the file has 62 bytes.
    std::vector<char> file(44 + 12 + sizeof samples);
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
        // WAV numbers are little-endian, so the lowest byte goes first: 48000, or 0xBB80, is
        // stored as 80 BB 00 00.
        for (int i = 0; i < size; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
    };
    // The length is given because the text holds NUL bytes, at which a string copy would stop.
    std::memcpy(file.data(), "RIFF\0\0\0\0WAVEfmt ", 16);
    put(16, 16, 4);
    put(20, 1, 2);    // PCM
    put(22, 1, 2);    // mono
    put(24, RATE, 4); // sample rate
    put(28, RATE * 2, 4);
    put(32, 2, 2);
    put(34, 16, 2); // bits
    std::memcpy(file.data() + 36, "LIST", 4);
    put(40, 4, 4);
    std::memcpy(file.data() + 48, "data", 4); // size left 0, as a killed writer leaves it
    std::memcpy(file.data() + 56, samples, sizeof samples);
    const std::string path = ::testing::TempDir() + "unfinished.wav";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);

    const WavRecording recording = read_wav(path);
    EXPECT_EQ(recording.sample_rate, RATE);
    EXPECT_EQ(recording.channels, 1U);
    EXPECT_EQ(recording.bits_per_sample, 16U);
    EXPECT_EQ(recording.samples, (std::vector<std::int16_t>{100, -200, 300}));
    std::remove(path.c_str());
}

} // namespace
} // namespace morvex::testing
