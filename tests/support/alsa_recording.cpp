// The recording configuration: self-contained, so it needs neither alsa.conf nor a sound card.
#include "alsa_recording.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stdlib.h>

namespace morvex::testing {

AlsaRecording::AlsaRecording() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvex-sound-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    config_path_ = directory_ + "/asound.conf";
    wav_path_ = directory_ + "/played.wav";
    // The null device takes every frame at once; the file plugin keeps a copy of each write.
    std::ofstream(config_path_) << "pcm.!default {\n"
                                   "    type plug\n"
                                   "    slave.pcm {\n"
                                   "        type file\n"
                                   "        slave.pcm { type null }\n"
                                   "        file \""
                                << wav_path_
                                << "\"\n"
                                   "        format \"wav\"\n"
                                   "    }\n"
                                   "}\n";
}

AlsaRecording::~AlsaRecording() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

} // namespace morvex::testing
