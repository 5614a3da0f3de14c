// The program's events handed to the page, which acts on them instead of reading the screen.
#pragma once

#include "console/program_events.hpp"

namespace morvex {

class WebProgramEvents : public ProgramEvents {
  public:
    void menu_waits(bool waiting) override;
    void dictionary_open(bool open) override;
    void drill_started(std::string_view path, bool mixed) override;
    void question(const std::array<std::string_view, 4>& forms, int shown, int entry) override;
    void answer_field(int form) override;
    void verdict(bool right) override;
    void key_wanted(bool single) override;
};

} // namespace morvex
