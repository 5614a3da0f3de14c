// The run's tone generator: the best sound the machine offers, opened as a drill starts (or at
// the first tone), so that nothing of the sound library stands between the start and the first
// frame.
#pragma once

#include <memory>

#include "console/tone.hpp"

namespace morvex {

// ALSA's default PCM, else a virtual console's speaker, else silence with the same waits.
class SoundDevice : public ToneGenerator {
  public:
    SoundDevice();
    // Closes the device.
    ~SoundDevice() override;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    void tone_on(unsigned hertz) override;
    void wait_ms(unsigned milliseconds) override;
    void tone_off() override;
    // Opens the device, so that a sound server has its stream long before the first tone.
    void prepare() override;

    // For the terminal's signal handlers: leaves no tone sounding; async-signal-safe. Only the
    // console speaker needs it: ALSA is written only inside wait_ms, so once the process stops
    // or ends its short queue runs out.
    static void silence();

  private:
    ToneGenerator& generator();
    std::unique_ptr<ToneGenerator> generator_;
};

} // namespace morvex
