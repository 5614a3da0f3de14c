// The terminal edition's events: silent, as a terminal shows the grid alone, until a test
// attaches its own.
#include "console/program_events.hpp"

namespace morvex {

namespace {

class SilentEvents final : public ProgramEvents {
  public:
    void menu_waits(bool) override {}
    void dictionary_open(bool) override {}
    void drill_started(std::string_view, bool) override {}
    void question(const std::array<std::string_view, 4>&, int, int) override {}
    void answer_field(int) override {}
    void verdict(bool) override {}
    void key_wanted(bool) override {}
};

SilentEvents silent_events;
ProgramEvents* attached_events = &silent_events;

} // namespace

void attach_program_events(ProgramEvents& events) {
    attached_events = &events;
}

ProgramEvents& program_events() {
    return *attached_events;
}

} // namespace morvex
