// The ALSA tone generator played into a recording on the null device, and measured back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <ostream>
#include <unistd.h>

#include "console/sound/alsa_tone.hpp"
#include "sound_recording.hpp"
#include "support/wav_analysis.hpp"

namespace morvex::testing {
namespace {

struct Note {
    unsigned hertz;
    unsigned milliseconds;
};

// Plays the notes back to back as the drill does and returns how long that took.
std::chrono::steady_clock::duration play(ToneGenerator& tone, std::initializer_list<Note> notes) {
    const auto start = std::chrono::steady_clock::now();
    for (const Note& note : notes) {
        tone.tone_on(note.hertz);
        tone.wait_ms(note.milliseconds);
    }
    tone.tone_off();
    return std::chrono::steady_clock::now() - start;
}

TEST(AlsaToneTest, RecordsTheTuneAndTheBuzzAtTheirPitchesAndLengths) {
    using std::chrono::milliseconds;
    {
        const std::unique_ptr<AlsaTone> tone = AlsaTone::open();
        ASSERT_NE(tone, nullptr);
        // The null device never makes a write wait, so only the clock can make these last.
        EXPECT_GE(play(*tone, {{250, 270}, {300, 250}, {350, 300}}), milliseconds(820));
        EXPECT_GE(play(*tone, {{150, 800}}), milliseconds(800));
    }
    const WavRecording recording = read_wav(sound_recording().wav_path());
    EXPECT_EQ(recording.sample_rate, AlsaTone::SAMPLE_RATE);
    EXPECT_EQ(recording.channels, 1U);
    EXPECT_EQ(recording.bits_per_sample, 16U);

    const std::vector<Tone> tones = find_tones(recording.samples, recording.sample_rate);
    const Note expected[] = {{250, 270}, {300, 250}, {350, 300}, {150, 800}};
    ASSERT_EQ(tones.size(), std::size(expected));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        std::printf("tone %zu: %.2f Hz for %.2f ms from %.2f ms\n", i + 1, tones[i].hertz,
                    tones[i].length_ms, tones[i].start_ms);
        EXPECT_NEAR(tones[i].hertz, expected[i].hertz, expected[i].hertz * 0.01) << i;
        EXPECT_NEAR(tones[i].length_ms, expected[i].milliseconds, 10.0) << i;
    }
    // The tune's notes follow each other without a gap, and together last exactly its time.
    for (std::size_t i = 0; i + 1 < 3; ++i) {
        EXPECT_DOUBLE_EQ(tones[i].start_ms + tones[i].length_ms, tones[i + 1].start_ms) << i;
    }
    const double ms_per_sample = 1000.0 / AlsaTone::SAMPLE_RATE;
    EXPECT_NEAR(tones[2].start_ms + tones[2].length_ms - tones[0].start_ms, 820.0, ms_per_sample);
    EXPECT_NEAR(tones[3].length_ms, 800.0, ms_per_sample);
    EXPECT_GT(tones[3].start_ms, tones[2].start_ms + tones[2].length_ms);
}

// Each way sound can be missing leaves the caller to fall back, as a machine without a sound card
// does, and prints nothing over the frame.
struct MissingSound {
    const char* what;
    const char* device;
    const char* library;
};

void PrintTo(const MissingSound& sound, std::ostream* out) {
    *out << sound.what;
}

class AlsaToneMissingTest : public ::testing::TestWithParam<MissingSound> {};

TEST_P(AlsaToneMissingTest, IsReportedToTheCallerAndNotOnStderr) {
    std::fflush(stderr);
    const int saved_stderr = dup(STDERR_FILENO);
    std::FILE* captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    dup2(fileno(captured), STDERR_FILENO);
    const std::unique_ptr<AlsaTone> tone = AlsaTone::open(GetParam().device, GetParam().library);
    std::fflush(stderr);
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);

    EXPECT_EQ(tone, nullptr);
    EXPECT_EQ(lseek(fileno(captured), 0, SEEK_END), 0);
    std::fclose(captured);
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, AlsaToneMissingTest,
    ::testing::Values(MissingSound{"NoSuchDevice", "morvex_no_such_device", AlsaTone::LIBRARY},
                      MissingSound{"NoLibrary", "default", "libmorvex_no_such_library.so.2"},
                      // A library that loads but is not ALSA's.
                      MissingSound{"NotTheAlsaLibrary", "default", "libc.so.6"}),
    [](const ::testing::TestParamInfo<MissingSound>& each) { return each.param.what; });

} // namespace
} // namespace morvex::testing
