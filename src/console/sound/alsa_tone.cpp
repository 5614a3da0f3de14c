// ALSA playback of the square wave: non-blocking writes against absolute monotonic deadlines, and
// between tones a keeper that goes on writing silence.
//
// A stream that runs dry is no cheap thing to restart on every device. A sound server's plugin
// tears a stream down on recovery and sets up a new one, and the server may leave a new stream
// unplayed for a while: PulseAudio's null sink, rendering seconds ahead for clients that asked
// for long buffers, played 40 ms of each tone after a pause and then nothing. So a stream, once
// started, does not run dry while the program lives: the time between tones is silence, written
// by the same clock as the tones, so that the queue neither drains nor grows at a hand-over.
#include "console/sound/alsa_tone.hpp"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <system_error>
#include <utility>

#include "console/sound/alsa_library.hpp"
#include "console/sound/monotonic_clock.hpp"

namespace morvex {
namespace {

constexpr std::int16_t AMPLITUDE = 6000; // about -15 dB: audible, not harsh
constexpr unsigned QUEUE_CAPACITY_US = 80000;
constexpr long long NS_PER_SECOND = 1'000'000'000LL;
constexpr std::size_t frames_for_ms(unsigned milliseconds) {
    return std::size_t{milliseconds} * AlsaTone::SAMPLE_RATE / 1000;
}
constexpr std::size_t frames_for_ns(long long nanoseconds) {
    return static_cast<std::size_t>(nanoseconds * AlsaTone::SAMPLE_RATE / NS_PER_SECOND);
}
constexpr long long ns_for_frames(std::size_t frames) {
    return static_cast<long long>(frames) * NS_PER_SECOND / AlsaTone::SAMPLE_RATE;
}
// Silence put in front of a stream that (re)starts, so the writes that follow the clock stay
// ahead of the device by this much; the keeper holds the queue there, so it is also the latency
// of every tone.
constexpr unsigned LEAD_MS = 30;
constexpr std::size_t LEAD_FRAMES = frames_for_ms(LEAD_MS);
constexpr long long LEAD_NS = LEAD_MS * 1'000'000LL;
constexpr std::size_t TRAILER_FRAMES = frames_for_ms(10);
constexpr long TICK_NS = 5'000'000;
// The keeper feeds the stream as a tone does: a sound server sees no change when one ends.
constexpr std::chrono::nanoseconds KEEPER_TICK{TICK_NS};
constexpr std::size_t CHUNK_FRAMES = 1024;

// stderr is the terminal: ALSA's complaints would land on the screen.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// The stream starts with the first frame written, not once the queue is full, and a write takes
// whatever room there is: by default ALSA refuses a write outright while less than a period is
// free, though part of it would fit.
bool start_on_first_frame(const AlsaLibrary& alsa, snd_pcm_t* pcm) {
    snd_pcm_sw_params_t* params = nullptr;
    if (alsa.pcm_sw_params_malloc(&params) < 0) return false;
    const bool done = alsa.pcm_sw_params_current(pcm, params) == 0 &&
                      alsa.pcm_sw_params_set_start_threshold(pcm, params, 1) == 0 &&
                      alsa.pcm_sw_params_set_avail_min(pcm, params, 1) == 0 &&
                      alsa.pcm_sw_params(pcm, params) == 0;
    alsa.pcm_sw_params_free(params);
    return done;
}

// The threads started meanwhile, the keeper and those of a sound server's client library, take
// no signal: the terminal's handlers belong to the main thread.
class AllSignalsBlocked {
  public:
    AllSignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

  private:
    sigset_t previous_;
};

} // namespace

std::unique_ptr<AlsaTone> AlsaTone::open(const char* device, const char* library) {
    const AllSignalsBlocked blocked;
    std::unique_ptr<const AlsaLibrary> alsa = AlsaLibrary::load(library);
    if (!alsa) return nullptr;
    alsa->lib_error_set_handler(ignore_alsa_error);
    snd_pcm_t* pcm = nullptr;
    if (alsa->pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    snd_pcm_uframes_t buffer_frames = 0;
    snd_pcm_uframes_t period_frames = 0;
    if (alsa->pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                             SAMPLE_RATE, 1, QUEUE_CAPACITY_US) < 0 ||
        !start_on_first_frame(*alsa, pcm) ||
        alsa->pcm_get_params(pcm, &buffer_frames, &period_frames) < 0) {
        alsa->pcm_close(pcm);
        return nullptr;
    }
    std::unique_ptr<AlsaTone> tone(new AlsaTone(std::move(alsa), pcm, buffer_frames));
    try {
        tone->keeper_ = std::thread([tone = tone.get()] { tone->keep_stream_running(); });
    } catch (const std::system_error&) {
        // Without a thread the tones still play; only the time between them goes unfilled.
    }
    return tone;
}

AlsaTone::AlsaTone(std::unique_ptr<const AlsaLibrary> alsa, snd_pcm_t* pcm,
                   std::size_t buffer_frames)
    : alsa_(std::move(alsa)), pcm_(pcm), buffer_frames_(buffer_frames),
      wave_(SAMPLE_RATE, AMPLITUDE) {}

AlsaTone::~AlsaTone() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    if (keeper_.joinable()) keeper_.join();
    alsa_->pcm_close(pcm_);
}

void AlsaTone::tone_on(unsigned hertz) {
    wave_.set_frequency(hertz);
}

void AlsaTone::wait_ms(unsigned milliseconds) {
    timespec origin{};
    {
        const std::lock_guard lock(mutex_);
        keeping_ = false;
        origin = start_of_next_frames();
    }
    const long long length_ns = milliseconds * 1'000'000LL;
    std::size_t written = 0;
    // Frames the device had no room for go out on a later tick, but not after the wait's time:
    // then they are dropped, since waiting for room would stretch the wait.
    for (long long tick_ns = TICK_NS;; tick_ns += TICK_NS) {
        sleep_until(after_ns(origin, std::min(tick_ns, length_ns)));
        const long long elapsed_ns = nanoseconds_between(origin, monotonic_now());
        const std::size_t due = frames_for_ns(std::clamp(elapsed_ns, 0LL, length_ns));
        const std::lock_guard lock(mutex_);
        written += write_wave(due - written);
        if (elapsed_ns >= length_ns) {
            written_until_ = after_ns(origin, length_ns);
            return;
        }
    }
}

void AlsaTone::tone_off() {
    wave_.set_frequency(0);
    {
        const std::lock_guard lock(mutex_);
        if (alsa_->pcm_state(pcm_) != SND_PCM_STATE_RUNNING) return;
        const timespec from = start_of_next_frames();
        write_silence(TRAILER_FRAMES);
        written_until_ = after_ns(from, ns_for_frames(TRAILER_FRAMES));
        keeping_ = true;
    }
    wake_.notify_all();
}

// Right behind the frames the stream holds, so that its writes keep one clock whoever makes
// them; from now when the stream (re)starts, or when what it holds has played out already.
timespec AlsaTone::start_of_next_frames() {
    const timespec now = monotonic_now();
    const snd_pcm_sframes_t available = alsa_->pcm_avail(pcm_);
    if (available < 0) alsa_->pcm_recover(pcm_, static_cast<int>(available), 1);
    if (alsa_->pcm_state(pcm_) != SND_PCM_STATE_RUNNING) {
        write_silence(LEAD_FRAMES);
        return now;
    }
    return nanoseconds_between(written_until_, now) > LEAD_NS ? now : written_until_;
}

void AlsaTone::keep_stream_running() {
    std::unique_lock lock(mutex_);
    while (!closing_) {
        if (!keeping_) {
            wake_.wait(lock, [this] { return closing_ || keeping_; });
            continue;
        }
        wake_.wait_for(lock, KEEPER_TICK, [this] { return closing_ || !keeping_; });
        if (!closing_ && keeping_) keeping_ = write_due_silence();
    }
}

bool AlsaTone::write_due_silence() {
    const snd_pcm_sframes_t available = alsa_->pcm_avail(pcm_);
    const snd_pcm_state_t state = alsa_->pcm_state(pcm_);
    if (available < 0 || state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SUSPENDED) {
        // It ran dry all the same (the process was stopped, the machine slept): set it going now
        // rather than when the next tone is due, which may be too late for a new server stream.
        if (alsa_->pcm_recover(pcm_, available < 0 ? static_cast<int>(available) : -EPIPE, 1) < 0)
            return false;
        write_silence(LEAD_FRAMES);
        written_until_ = monotonic_now();
        return true;
    }
    // Not running, or a device that takes every frame at once (the null device) and so cannot
    // run dry: nothing to keep until the next tone.
    const auto free_frames = static_cast<std::size_t>(available);
    if (state != SND_PCM_STATE_RUNNING || free_frames >= buffer_frames_) return false;
    const long long behind_ns = nanoseconds_between(written_until_, monotonic_now());
    if (behind_ns <= 0) return true;
    const std::size_t frames = frames_for_ns(behind_ns);
    // A device slower than the clock would let the queue grow and hold back the next tone, so
    // past twice the lead the silence pauses; what it leaves out is not owed later. Not at the
    // lead itself: a sound server's plugin reports the queue in steps of a period, and silence
    // held back on its word ran the server dry.
    if (buffer_frames_ - free_frames < 2 * LEAD_FRAMES) write_silence(frames);
    written_until_ = after_ns(written_until_, ns_for_frames(frames));
    return true;
}

std::size_t AlsaTone::write_wave(std::size_t frames) {
    std::array<std::int16_t, CHUNK_FRAMES> chunk{};
    std::size_t written = 0;
    while (written < frames) {
        const std::size_t count = std::min(frames - written, chunk.size());
        const SquareWave before = wave_;
        wave_.fill(std::span(chunk).first(count));
        const std::size_t taken = write_frames(std::span(chunk).first(count));
        written += taken;
        if (taken < count) {
            // The wave goes on from the last frame the device took.
            wave_ = before;
            wave_.fill(std::span(chunk).first(taken));
            break;
        }
    }
    return written;
}

void AlsaTone::write_silence(std::size_t frames) {
    // Never written: zero-filled memory rather than three kilobytes of zeros in the program's file.
    static std::array<std::int16_t, LEAD_FRAMES> silence{};
    if (frames > 0) alsa_->pcm_writei(pcm_, silence.data(), std::min(frames, silence.size()));
}

std::size_t AlsaTone::write_frames(std::span<const std::int16_t> frames) {
    snd_pcm_sframes_t result = alsa_->pcm_writei(pcm_, frames.data(), frames.size());
    if (result == -EPIPE || result == -ESTRPIPE) {
        // The queue ran dry (or the machine slept): restart it ahead of the clock again.
        alsa_->pcm_recover(pcm_, static_cast<int>(result), 1);
        write_silence(LEAD_FRAMES);
        result = alsa_->pcm_writei(pcm_, frames.data(), frames.size());
    }
    return result > 0 ? static_cast<std::size_t>(result) : 0;
}

} // namespace morvex
