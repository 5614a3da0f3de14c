// What the program tells its host about where it stands, for a host that shows more than the
// grid: the browser page acts on the menu's wait, the open dictionary and the drill's question
// without reading them off the screen. The terminal edition attaches nothing and stays silent.
#pragma once

#include <array>
#include <string_view>

namespace morvex {

// Each call comes before the frame that shows what it reports, so that a host reacting to a
// frame already knows the state behind it. The terminal edition's events are silent
// (program_events.cpp) unless a test attaches its own; the browser's are its page's alone
// (web_program_events.cpp), so that its calls are direct ones, which ASYNCIFY knows never wait.
class ProgramEvents {
  public:
    virtual ~ProgramEvents() = default;
    // True as the main menu is about to wait for its key, false once it has the key.
    virtual void menu_waits(bool waiting) = 0;
    // Whether the run now holds a dictionary file open.
    virtual void dictionary_open(bool open) = 0;
    // A drill begins on the dictionary at `path` (code page 852, as typed or the starter's), its
    // questions all of one form unless `mixed`: told once, before the first question is drawn.
    virtual void drill_started(std::string_view path, bool mixed) = 0;
    // A drill question drawn: the entry's four forms in record order as stored (code page 852,
    // with whatever padding the record holds), the index of the form shown and the entry's place
    // in the dictionary, from 1.
    virtual void question(const std::array<std::string_view, 4>& forms, int shown, int entry) = 0;
    // The index of the form whose answer is read next.
    virtual void answer_field(int form) = 0;
    // The question's answers judged, before the verdict is drawn or sounded.
    virtual void verdict(bool right) = 0;
    // The program is about to read a key: a single key that acts at once (a menu's, a pause's),
    // or one of a line being edited, which acts only at Enter.
    virtual void key_wanted(bool single) = 0;
};

// From now on the program tells `events`; it must outlive the run, or be replaced before it goes.
// The terminal edition's alone.
void attach_program_events(ProgramEvents& events);
// The events attached, or silent ones when none are; in the browser, the page's.
ProgramEvents& program_events();

} // namespace morvex
