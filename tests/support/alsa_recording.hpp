// An ALSA configuration whose default PCM records to a WAV file instead of a sound card, for a
// process whose ALSA_CONFIG_PATH names it before its first ALSA call.
#pragma once

#include <string>

namespace morvex::testing {

class AlsaRecording {
  public:
    // A fresh directory holding the configuration; the WAV appears there once a PCM is opened.
    AlsaRecording();
    ~AlsaRecording();
    AlsaRecording(const AlsaRecording&) = delete;
    AlsaRecording& operator=(const AlsaRecording&) = delete;

    const std::string& config_path() const { return config_path_; }
    const std::string& wav_path() const { return wav_path_; }

  private:
    std::string directory_;
    std::string config_path_;
    std::string wav_path_;
};

} // namespace morvex::testing
