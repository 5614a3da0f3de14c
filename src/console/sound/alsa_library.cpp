// Each function looked up by its name in the library, into the table.
#include "console/sound/alsa_library.hpp"

#include <dlfcn.h>

namespace morvex {
namespace {

template <typename Function> bool look_up(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

} // namespace

// The member is the function's name without its "snd_".
#define LOOK_UP(name) look_up(library, "snd_" #name, alsa->name)

std::unique_ptr<const AlsaLibrary> AlsaLibrary::load(const char* file) {
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    auto alsa = std::make_unique<AlsaLibrary>();
    const bool complete =
        LOOK_UP(lib_error_set_handler) && LOOK_UP(pcm_open) && LOOK_UP(pcm_set_params) &&
        LOOK_UP(pcm_get_params) && LOOK_UP(pcm_close) && LOOK_UP(pcm_sw_params_malloc) &&
        LOOK_UP(pcm_sw_params_current) && LOOK_UP(pcm_sw_params_set_start_threshold) &&
        LOOK_UP(pcm_sw_params_set_avail_min) && LOOK_UP(pcm_sw_params) &&
        LOOK_UP(pcm_sw_params_free) && LOOK_UP(pcm_state) && LOOK_UP(pcm_avail) &&
        LOOK_UP(pcm_recover) && LOOK_UP(pcm_writei);
    if (!complete) {
        ::dlclose(library);
        return nullptr;
    }
    return alsa;
}

#undef LOOK_UP

} // namespace morvex
