// The tone generator on a Linux virtual console's own speaker (KIOCSOUND on the terminal).
#pragma once

#include <memory>

#include "console/tone.hpp"

namespace morvex {

class ConsoleSpeakerTone : public ToneGenerator {
  public:
    // Null unless the controlling terminal is a virtual console whose speaker this process may
    // sound.
    static std::unique_ptr<ConsoleSpeakerTone> open();
    ~ConsoleSpeakerTone() override;
    ConsoleSpeakerTone(const ConsoleSpeakerTone&) = delete;
    ConsoleSpeakerTone& operator=(const ConsoleSpeakerTone&) = delete;

    void tone_on(unsigned hertz) override;
    void wait_ms(unsigned milliseconds) override;
    void tone_off() override;

  private:
    explicit ConsoleSpeakerTone(int terminal);
    int terminal_;
};

// Stops the speaker of an open ConsoleSpeakerTone, if any; async-signal-safe.
void silence_console_speaker();

} // namespace morvex
