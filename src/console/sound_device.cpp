// Chooses the run's tone generator and keeps it until the process exits.
#include "sound_device.hpp"

#include <memory>

#include "alsa_tone.hpp"
#include "console_speaker.hpp"

namespace morvex {
namespace {

std::unique_ptr<ToneGenerator> open_best_generator() {
    if (auto alsa = AlsaTone::open()) return alsa;
    if (auto speaker = ConsoleSpeakerTone::open()) return speaker;
    return std::make_unique<SilentTone>();
}

} // namespace

ToneGenerator& open_sound_device() {
    // Static, so exit() (which ends every run) closes the device.
    static const std::unique_ptr<ToneGenerator> device = open_best_generator();
    return *device;
}

void silence_sound_device() {
    silence_console_speaker();
}

} // namespace morvex
