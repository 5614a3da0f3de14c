// The functions of libasound the tone generator calls, looked up when sound is first needed:
// linked at build time, the library would be mapped and relocated before the first frame of
// every run, though many runs never sound.
#pragma once

#include <alsa/asoundlib.h>

#include <memory>

namespace morvex {

struct AlsaLibrary {
    // The library in the file (a name the dynamic linker searches for, or a path); null where it
    // cannot be loaded or lacks one of the functions. Once loaded it stays for the rest of the
    // process, as the threads and exit handlers of its plugins expect.
    static std::unique_ptr<const AlsaLibrary> load(const char* file);

    decltype(&snd_lib_error_set_handler) lib_error_set_handler;
    decltype(&snd_pcm_open) pcm_open;
    decltype(&snd_pcm_set_params) pcm_set_params;
    decltype(&snd_pcm_get_params) pcm_get_params;
    decltype(&snd_pcm_close) pcm_close;
    decltype(&snd_pcm_sw_params_malloc) pcm_sw_params_malloc;
    decltype(&snd_pcm_sw_params_current) pcm_sw_params_current;
    decltype(&snd_pcm_sw_params_set_start_threshold) pcm_sw_params_set_start_threshold;
    decltype(&snd_pcm_sw_params_set_avail_min) pcm_sw_params_set_avail_min;
    decltype(&snd_pcm_sw_params) pcm_sw_params;
    decltype(&snd_pcm_sw_params_free) pcm_sw_params_free;
    decltype(&snd_pcm_state) pcm_state;
    decltype(&snd_pcm_avail) pcm_avail;
    decltype(&snd_pcm_recover) pcm_recover;
    decltype(&snd_pcm_writei) pcm_writei;
};

} // namespace morvex
