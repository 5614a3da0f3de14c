// The tone generator on ALSA's "default" PCM: a square wave paced by the monotonic clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "console/sound/square_wave.hpp"
#include "console/tone.hpp"

struct _snd_pcm;

namespace morvex {

struct AlsaLibrary;

class AlsaTone : public ToneGenerator {
  public:
    static constexpr unsigned SAMPLE_RATE = 48000;
    static constexpr const char* LIBRARY = "libasound.so.2";

    // Loads the library and opens the PCM without waiting for a busy device, and without a word
    // on stderr; null when the library is missing or has no usable device under that name.
    static std::unique_ptr<AlsaTone> open(const char* device = "default",
                                          const char* library = LIBRARY);
    ~AlsaTone() override;
    AlsaTone(const AlsaTone&) = delete;
    AlsaTone& operator=(const AlsaTone&) = delete;

    void tone_on(unsigned hertz) override;
    // Writes, tick by tick, the frames the elapsed time calls for, so the wait lasts its time
    // however fast or slow the device takes them. It counts on from where the frames the stream
    // holds end, so the notes of a tune join without a gap.
    void wait_ms(unsigned milliseconds) override;
    // Ends the tone with a little silence and hands the stream over to the keeper.
    void tone_off() override;

  private:
    AlsaTone(std::unique_ptr<const AlsaLibrary> alsa, _snd_pcm* pcm, std::size_t buffer_frames);
    timespec start_of_next_frames();
    // The keeper's thread: between tones it writes silence by the clock, so that a stream once
    // started does not run dry while the learner types.
    void keep_stream_running();
    // False once there is nothing to keep.
    bool write_due_silence();
    // Both return the frames the device took.
    std::size_t write_wave(std::size_t frames);
    std::size_t write_frames(std::span<const std::int16_t> frames);
    void write_silence(std::size_t frames);

    const std::unique_ptr<const AlsaLibrary> alsa_;
    _snd_pcm* pcm_;
    const std::size_t buffer_frames_;
    // Only the caller's thread plays the wave.
    SquareWave wave_;
    // The tones and the keeper write to the same stream, one at a time.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool closing_ = false;
    // From a tone's end to the next tone's first wait, while the stream runs on a device with a
    // queue to run dry; the keeper sleeps otherwise.
    bool keeping_ = false;
    // The moment of the clock the frames written so far reach.
    timespec written_until_{};
    std::thread keeper_;
};

} // namespace morvex
