// The recorded events and the frames between them.
#include "support/recorded_events.hpp"

#include "console/utf8.hpp"

namespace morvex::testing {

// The initialiser of before_ reads program_events() ahead of the body's attach, so it holds the
// earlier listener and not this object.
RecordedEvents::RecordedEvents(HeadlessBackend& frames, std::function<std::string()> frame_shows)
    : frames_(frames), frame_shows_(std::move(frame_shows)), before_(program_events()) {
    attach_program_events(*this);
    frames_.on_present = [this] { note_frame(); };
}

RecordedEvents::~RecordedEvents() {
    // The hook's lambda captures this, so it must not outlive the object; the backend has to be
    // alive here too.
    frames_.on_present = nullptr;
    attach_program_events(before_);
}

void RecordedEvents::note_frame() {
    std::string frame = "frame: " + frame_shows_();
    // Only the last entry is compared, so the same frame is logged again once an event has come
    // between.
    if (log_.empty() || log_.back() != frame) log_.push_back(std::move(frame));
}

void RecordedEvents::menu_waits(bool waiting) {
    log_.emplace_back(waiting ? "menu waits" : "menu has its key");
}

void RecordedEvents::dictionary_open(bool open) {
    log_.emplace_back(open ? "dictionary open" : "dictionary closed");
}

void RecordedEvents::drill_started(std::string_view path, bool mixed) {
    log_.push_back((mixed ? "mixed drill " : "drill ") + cp852_to_utf8(path));
}

void RecordedEvents::question(const std::array<std::string_view, 4>& forms, int shown, int entry) {
    std::string event = "question ";
    for (std::string_view form : forms) event += cp852_to_utf8(form) + "|";
    // Each form left a "|" behind it, so the last one becomes the space before "shown": "a|b|c|d|"
    // turns into "a|b|c|d ".
    event.back() = ' ';
    log_.push_back(event + "shown " + std::to_string(shown) + " entry " + std::to_string(entry));
}

void RecordedEvents::answer_field(int form) {
    log_.push_back("answer " + std::to_string(form));
}

void RecordedEvents::verdict(bool right) {
    log_.emplace_back(right ? "verdict right" : "verdict wrong");
}

void RecordedEvents::key_wanted(bool single) {
    std::string kind = single ? "key wanted" : "line wanted";
    // Compared with the last kind and not the last log entry, so events in between don't cause a
    // repeat; key_kind_ starts empty, so the first call is logged.
    if (kind == key_kind_) return;
    key_kind_ = kind;
    log_.push_back(std::move(kind));
}

} // namespace morvex::testing
