// Chooses the run's tone generator when first asked for and keeps it until the device is closed.
#include "console/sound/sound_device.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "console/sound/alsa_tone.hpp"
#include "console/sound/console_speaker.hpp"
#include "console/sound/silent_tone.hpp"

namespace morvex {
namespace {

// Standard error is the terminal, which shows the program's frame by now: whatever a sound
// library or one of its plugins prints while the device opens goes nowhere instead.
class MutedStandardError {
  public:
    MutedStandardError() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)) {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) ::close(nowhere);
    }
    ~MutedStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

  private:
    int saved_;
};

std::unique_ptr<ToneGenerator> open_best_generator() {
    const MutedStandardError muted;
    if (auto alsa = AlsaTone::open()) return alsa;
    if (auto speaker = ConsoleSpeakerTone::open()) return speaker;
    return std::make_unique<SilentTone>();
}

} // namespace

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice() = default;

void SoundDevice::tone_on(unsigned hertz) {
    generator().tone_on(hertz);
}

void SoundDevice::wait_ms(unsigned milliseconds) {
    generator().wait_ms(milliseconds);
}

// Nothing was opened, so nothing sounds.
void SoundDevice::tone_off() {
    if (generator_) generator_->tone_off();
}

void SoundDevice::prepare() {
    generator();
}

void SoundDevice::silence() {
    silence_console_speaker();
}

ToneGenerator& SoundDevice::generator() {
    if (!generator_) generator_ = open_best_generator();
    return *generator_;
}

} // namespace morvex
