// The tone generator on ALSA's "default" PCM: a square wave paced by the monotonic clock.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "console/sound/square_wave.hpp"
#include "console/tone.hpp"

struct _snd_pcm;

namespace morvex {

class AlsaTone : public ToneGenerator {
  public:
    static constexpr unsigned SAMPLE_RATE = 48000;

    // Opens the PCM without waiting for a busy device, and without a word on stderr; null when
    // ALSA has no usable device under that name.
    static std::unique_ptr<AlsaTone> open(const char* device = "default");
    ~AlsaTone() override;
    AlsaTone(const AlsaTone&) = delete;
    AlsaTone& operator=(const AlsaTone&) = delete;

    void tone_on(unsigned hertz) override;
    // Writes, tick by tick, the frames the elapsed time calls for, so the wait lasts its time
    // however fast or slow the device takes them.
    void wait_ms(unsigned milliseconds) override;
    // Ends the queue with a little silence: the device runs dry on silence, not on the tone.
    void tone_off() override;

  private:
    explicit AlsaTone(_snd_pcm* pcm);
    void start_stream_if_idle();
    void write_wave(std::size_t frames);
    void write_silence(std::size_t frames);
    void write_frames(std::span<const std::int16_t> frames);

    _snd_pcm* pcm_;
    SquareWave wave_;
};

} // namespace morvex
