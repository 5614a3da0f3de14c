// The host's events: silent until a host attaches its own.
#include "console/program_events.hpp"

namespace morvex {

namespace {

ProgramEvents silent_events;
ProgramEvents* attached_events = &silent_events;

} // namespace

void attach_program_events(ProgramEvents& events) {
    attached_events = &events;
}

ProgramEvents& program_events() {
    return *attached_events;
}

} // namespace morvex
