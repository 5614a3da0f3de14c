// One room each way and one answer, kept between calls, so that the page never frees anything.
#include "web/page_exchange.hpp"

#include <emscripten/emscripten.h>

namespace {

std::string input, output, answered;

} // namespace

namespace morvex::web {

std::string_view page_input(int size) {
    // A negative size counts as 0 and substr cuts one past the end, so with 10 bytes of room a
    // size of 12 gives 10. The view points into the room itself.
    return std::string_view(input).substr(0, size < 0 ? 0 : static_cast<std::size_t>(size));
}

void put_output(std::string bytes) {
    output = std::move(bytes);
}

const char* answer(std::string text) {
    // The text moves into a static string, so the pointer outlives this call and holds until the
    // next answer replaces it.
    answered = std::move(text);
    return answered.c_str();
}

const char* refused(std::string reason) {
    // Without this the page could still read an earlier call's output after a refusal.
    output.clear();
    return answer(std::move(reason));
}

} // namespace morvex::web

extern "C" EMSCRIPTEN_KEEPALIVE unsigned char* morvex_input(int size) {
    input.assign(size < 0 ? 0 : static_cast<std::size_t>(size), '\0');
    return reinterpret_cast<unsigned char*>(input.data());
}

extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* morvex_output(void) {
    return reinterpret_cast<const unsigned char*>(output.data());
}

extern "C" EMSCRIPTEN_KEEPALIVE int morvex_output_size(void) {
    return static_cast<int>(output.size());
}
