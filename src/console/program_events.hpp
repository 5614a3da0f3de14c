// What the program tells its host about where it stands, for a host that shows more than the
// grid: the browser page acts on the menu's wait, the open dictionary and the drill's question
// without reading them off the screen. The terminal edition attaches nothing and stays silent.
#pragma once

#include <array>
#include <string_view>

namespace morvex {

// Each call comes before the frame that shows what it reports, so that a host reacting to a
// frame already knows the state behind it. Every method does nothing unless a host overrides it.
class ProgramEvents {
  public:
    virtual ~ProgramEvents() = default;
    // True as the main menu is about to wait for its key, false once it has the key.
    virtual void menu_waits(bool /*waiting*/) {}
    // Whether the run now holds a dictionary file open.
    virtual void dictionary_open(bool /*open*/) {}
    // A drill question drawn: the entry's four forms in record order as stored (code page 852,
    // with whatever padding the record holds) and the index of the form shown.
    virtual void question(const std::array<std::string_view, 4>& /*forms*/, int /*shown*/) {}
    // The index of the form whose answer is read next.
    virtual void answer_field(int /*form*/) {}
    // The question's answers judged, before the verdict is drawn or sounded.
    virtual void verdict(bool /*right*/) {}
    // The program is about to read a key: a single key that acts at once (a menu's, a pause's),
    // or one of a line being edited, which acts only at Enter.
    virtual void key_wanted(bool /*single*/) {}
};

// From now on the program tells `events`; it must outlive the run, or be replaced before it goes.
void attach_program_events(ProgramEvents& events);
// The events attached, or a silent one when none is.
ProgramEvents& program_events();

} // namespace morvex
