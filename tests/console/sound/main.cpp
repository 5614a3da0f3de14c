// Points ALSA at the recording before anything in this process calls it, then runs the tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "sound_recording.hpp"

namespace morvex::testing {

const AlsaRecording& sound_recording() {
    static const AlsaRecording recording;
    return recording;
}

} // namespace morvex::testing

int main(int argc, char** argv) {
    setenv("ALSA_CONFIG_PATH", morvex::testing::sound_recording().config_path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
