// The sound of every end-to-end run goes to ALSA's null device unless its test names another
// configuration, so that running the tests on a desktop makes no noise.
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "console/sound/alsa_tone.hpp"
#include "piped_run.hpp"

namespace morvex::e2e {
namespace {

std::string alsa_config_path_seen_by(const Launch& launch) {
    return run_without_terminal(launch).standard_output;
}

TEST(SilentSoundTest, EveryChildGetsTheSilentConfigurationUnlessItsTestNamesAnother) {
    const std::vector<std::string> print_it = {"/bin/sh", "-c", "printf %s \"$ALSA_CONFIG_PATH\""};
    EXPECT_EQ(alsa_config_path_seen_by(Launch{print_it, {}, {}}), SILENT_ALSA_CONFIG);
    EXPECT_EQ(alsa_config_path_seen_by(Launch{print_it, {}, {"ALSA_CONFIG_PATH=/own/asound.conf"}}),
              "/own/asound.conf");
}

// Were the default PCM missing or to refuse the program's format, the program would fall back to
// the console speaker, which does sound on a virtual console.
TEST(SilentSoundTest, TheDefaultPcmOfTheSilentConfigurationIsTheNullDeviceAndTakesTheTone) {
    snd_config_t* config = nullptr;
    ASSERT_EQ(snd_config_top(&config), 0);
    const std::unique_ptr<snd_config_t, int (*)(snd_config_t*)> owned(config, snd_config_delete);
    snd_input_t* input = nullptr;
    ASSERT_EQ(snd_input_stdio_open(&input, SILENT_ALSA_CONFIG, "r"), 0);
    const int loaded = snd_config_load(config, input);
    snd_input_close(input);
    ASSERT_EQ(loaded, 0);

    snd_pcm_t* pcm = nullptr;
    ASSERT_EQ(
        snd_pcm_open_lconf(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK, config), 0);
    EXPECT_EQ(snd_pcm_type(pcm), SND_PCM_TYPE_NULL);
    EXPECT_EQ(snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                 AlsaTone::SAMPLE_RATE, 1, 80000),
              0);
    snd_pcm_close(pcm);
}

} // namespace
} // namespace morvex::e2e
