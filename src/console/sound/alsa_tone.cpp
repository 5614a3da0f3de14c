// ALSA playback of the square wave: non-blocking writes against absolute monotonic deadlines.
#include "console/sound/alsa_tone.hpp"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "console/sound/monotonic_clock.hpp"

namespace morvex {
namespace {

constexpr std::int16_t AMPLITUDE = 6000; // about -15 dB: audible, not harsh
constexpr unsigned QUEUE_CAPACITY_US = 80000;
constexpr std::size_t frames_for_ms(unsigned milliseconds) {
    return std::size_t{milliseconds} * AlsaTone::SAMPLE_RATE / 1000;
}
// Silence put in front of a stream that (re)starts, so the writes that follow the clock stay
// ahead of the device by this much; it is also the latency of every tone.
constexpr std::size_t LEAD_FRAMES = frames_for_ms(30);
constexpr std::size_t TRAILER_FRAMES = frames_for_ms(10);
constexpr long TICK_NS = 5'000'000;
constexpr std::size_t CHUNK_FRAMES = 1024;

// stderr is the terminal: ALSA's complaints would land on the screen.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// The stream starts with the first frame written, not once the queue is full.
bool start_on_first_frame(snd_pcm_t* pcm) {
    snd_pcm_sw_params_t* params = nullptr;
    if (snd_pcm_sw_params_malloc(&params) < 0) return false;
    const bool done = snd_pcm_sw_params_current(pcm, params) == 0 &&
                      snd_pcm_sw_params_set_start_threshold(pcm, params, 1) == 0 &&
                      snd_pcm_sw_params(pcm, params) == 0;
    snd_pcm_sw_params_free(params);
    return done;
}

} // namespace

std::unique_ptr<AlsaTone> AlsaTone::open(const char* device) {
    snd_lib_error_set_handler(ignore_alsa_error);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           SAMPLE_RATE, 1, QUEUE_CAPACITY_US) < 0 ||
        !start_on_first_frame(pcm)) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::unique_ptr<AlsaTone>(new AlsaTone(pcm));
}

AlsaTone::AlsaTone(snd_pcm_t* pcm) : pcm_(pcm), wave_(SAMPLE_RATE, AMPLITUDE) {}

AlsaTone::~AlsaTone() {
    snd_pcm_close(pcm_);
}

void AlsaTone::tone_on(unsigned hertz) {
    wave_.set_frequency(hertz);
}

void AlsaTone::wait_ms(unsigned milliseconds) {
    start_stream_if_idle();
    const timespec start = monotonic_now();
    const long long length_ns = milliseconds * 1'000'000LL;
    const std::size_t total = frames_for_ms(milliseconds);
    std::size_t written = 0;
    for (long long tick_ns = TICK_NS; written < total; tick_ns += TICK_NS) {
        sleep_until(after_ns(start, std::min(tick_ns, length_ns)));
        const long long elapsed_ns = nanoseconds_between(start, monotonic_now());
        const auto due = static_cast<std::size_t>(std::min(elapsed_ns, length_ns) * SAMPLE_RATE /
                                                  1'000'000'000LL);
        write_wave(due - written);
        written = due;
    }
}

void AlsaTone::tone_off() {
    wave_.set_frequency(0);
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING) write_silence(TRAILER_FRAMES);
}

void AlsaTone::start_stream_if_idle() {
    const snd_pcm_sframes_t available = snd_pcm_avail(pcm_);
    if (available < 0) snd_pcm_recover(pcm_, static_cast<int>(available), 1);
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) write_silence(LEAD_FRAMES);
}

void AlsaTone::write_wave(std::size_t frames) {
    std::array<std::int16_t, CHUNK_FRAMES> chunk{};
    while (frames > 0) {
        const std::size_t count = std::min(frames, chunk.size());
        wave_.fill(std::span(chunk).first(count));
        write_frames(std::span(chunk).first(count));
        frames -= count;
    }
}

void AlsaTone::write_silence(std::size_t frames) {
    static constexpr std::array<std::int16_t, LEAD_FRAMES> silence{};
    snd_pcm_writei(pcm_, silence.data(), std::min(frames, silence.size()));
}

// Frames the device has no room for are dropped: waiting for room would stretch the wait.
void AlsaTone::write_frames(std::span<const std::int16_t> frames) {
    snd_pcm_sframes_t result = snd_pcm_writei(pcm_, frames.data(), frames.size());
    if (result == -EPIPE || result == -ESTRPIPE) {
        // The queue ran dry (or the machine slept): restart it ahead of the clock again.
        snd_pcm_recover(pcm_, static_cast<int>(result), 1);
        write_silence(LEAD_FRAMES);
        snd_pcm_writei(pcm_, frames.data(), frames.size());
    }
}

} // namespace morvex
