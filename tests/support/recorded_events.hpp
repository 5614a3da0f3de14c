// The program's events as a host hears them, with the frames presented between them, so that a
// test sees both what the program told and whether it told it before the frame that shows it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/program_events.hpp"
#include "support/headless_backend.hpp"

namespace morvex::testing {

// Attached, and watching the backend's frames, for as long as it lives; the events attached before
// it are attached again when it goes.
class RecordedEvents : public ProgramEvents {
  public:
    // `frame_shows` names what the grid shows as a frame is presented.
    explicit RecordedEvents(
        HeadlessBackend& frames,
        std::function<std::string()> frame_shows = [] { return "a frame"; });
    ~RecordedEvents() override;
    RecordedEvents(const RecordedEvents&) = delete;
    RecordedEvents& operator=(const RecordedEvents&) = delete;

    // The events and the frames in order, a frame as "frame: " and what it shows, frames in a row
    // that show the same as one. A drill's start reads "drill PATH" or "mixed drill PATH", a
    // question "question FORMS shown N entry E", the forms in UTF-8 joined by "|". The kind of key
    // read is logged as it changes: "key wanted" for a single key, "line wanted" for a line's.
    const std::vector<std::string>& log() const { return log_; }

    void menu_waits(bool waiting) override;
    void dictionary_open(bool open) override;
    void drill_started(std::string_view path, bool mixed) override;
    void question(const std::array<std::string_view, 4>& forms, int shown, int entry) override;
    void answer_field(int form) override;
    void verdict(bool right) override;
    void key_wanted(bool single) override;

  private:
    void note_frame();

    HeadlessBackend& frames_;
    std::function<std::string()> frame_shows_;
    std::vector<std::string> log_;
    ProgramEvents& before_;
    std::string key_kind_;
};

} // namespace morvex::testing
