// The tones are scheduled on the audio clock rather than started from the timers: a note lasts
// exactly its milliseconds however late the browser runs the program after a wait.
#include "web/web_tone.hpp"

#include <emscripten/emscripten.h>

EM_JS(void, web_tone_on, (unsigned hertz), { Module.morvexAudio.toneOn(hertz); });
EM_ASYNC_JS(void, web_tone_wait, (unsigned milliseconds),
            { await Module.morvexAudio.wait(milliseconds); });
EM_JS(void, web_tone_off, (), { Module.morvexAudio.toneOff(); });

namespace morvex {

void WebTone::tone_on(unsigned hertz) {
    web_tone_on(hertz);
}

void WebTone::wait_ms(unsigned milliseconds) {
    web_tone_wait(milliseconds);
}

void WebTone::tone_off() {
    web_tone_off();
}

} // namespace morvex
