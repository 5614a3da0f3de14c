// The virtual console's speaker: the tone runs in the hardware from tone_on to tone_off.
#include "console/sound/console_speaker.hpp"

#include <csignal>
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/sound/monotonic_clock.hpp"

namespace morvex {
namespace {

// The timer that drives the speaker counts at this rate; the ioctl takes its divisor.
constexpr unsigned long SPEAKER_CLOCK_HZ = 1193182;

// For the signal handlers, which may only look at a plain flag-sized value.
volatile std::sig_atomic_t open_speaker = -1;

} // namespace

std::unique_ptr<ConsoleSpeakerTone> ConsoleSpeakerTone::open() {
    const int terminal = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal < 0) return nullptr;
    // Fails on anything but a virtual console, and there too without the right to use it.
    if (ioctl(terminal, KIOCSOUND, 0UL) != 0) {
        ::close(terminal);
        return nullptr;
    }
    return std::unique_ptr<ConsoleSpeakerTone>(new ConsoleSpeakerTone(terminal));
}

ConsoleSpeakerTone::ConsoleSpeakerTone(int terminal) : terminal_(terminal) {
    open_speaker = terminal;
}

ConsoleSpeakerTone::~ConsoleSpeakerTone() {
    tone_off();
    open_speaker = -1;
    ::close(terminal_);
}

void ConsoleSpeakerTone::tone_on(unsigned hertz) {
    ioctl(terminal_, KIOCSOUND, hertz == 0 ? 0UL : SPEAKER_CLOCK_HZ / hertz);
}

void ConsoleSpeakerTone::wait_ms(unsigned milliseconds) {
    sleep_ms_monotonic(milliseconds);
}

void ConsoleSpeakerTone::tone_off() {
    ioctl(terminal_, KIOCSOUND, 0UL);
}

void silence_console_speaker() {
    const int terminal = open_speaker;
    if (terminal >= 0) ioctl(terminal, KIOCSOUND, 0UL);
}

} // namespace morvex
