// Placeholder until the terminal layer lands: keys from stdin bytes, no drawing.
#include "terminal_backend.hpp"

#include <cstdlib>
#include <unistd.h>

namespace morvex {

TerminalBackend::TerminalBackend() = default;
TerminalBackend::~TerminalBackend() = default;
void TerminalBackend::present(const ScreenGrid&) {}
PcKey TerminalBackend::read_key() {
    unsigned char byte = 0;
    if (::read(0, &byte, 1) != 1) std::exit(1);
    return PcKey{byte, 0};
}
void TerminalBackend::ring_bell() {}
void TerminalBackend::end_run(const ScreenGrid&, int status) {
    std::exit(status);
}

} // namespace morvex
