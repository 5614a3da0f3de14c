// Each event is one call into the page's Module.morvexEvents, the flags as 0 or 1; the forms go as
// the text the page shows, not as the record's code page 852 bytes. The page's are the browser
// edition's only events.
#include "web/web_program_events.hpp"

#include <emscripten/emscripten.h>
#include <string>

#include "console/utf8.hpp"

EM_JS(void, web_menu_waits, (int waiting), { Module.morvexEvents.menuWaits(waiting); });

EM_JS(void, web_dictionary_open, (int open), { Module.morvexEvents.dictionaryOpen(open); });

EM_JS(void, web_drill_started, (const char* path, int mixed),
      { Module.morvexEvents.drillStarted(UTF8ToString(path), mixed); });

EM_JS(void, web_question,
      (const char* base, const char* czech, const char* past, const char* participle, int shown,
       int entry),
      {
          Module.morvexEvents.question(
              [
                  UTF8ToString(base), UTF8ToString(czech), UTF8ToString(past),
                  UTF8ToString(participle)
              ],
              shown, entry);
      });

EM_JS(void, web_answer_field, (int form), { Module.morvexEvents.answerField(form); });

EM_JS(void, web_verdict, (int right), { Module.morvexEvents.verdict(right); });

EM_JS(void, web_key_wanted, (int single), { Module.morvexEvents.keyWanted(single); });

namespace morvex {

namespace {

// A record may pad a form with blanks or NULs, which are no part of the form the page is given.
std::string page_text(std::string_view stored) {
    const std::size_t end = stored.find_last_not_of(std::string_view(" \0", 2));
    return cp852_to_utf8(stored.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

} // namespace

void WebProgramEvents::menu_waits(bool waiting) {
    web_menu_waits(waiting ? 1 : 0);
}

void WebProgramEvents::dictionary_open(bool open) {
    web_dictionary_open(open ? 1 : 0);
}

void WebProgramEvents::drill_started(std::string_view path, bool mixed) {
    web_drill_started(cp852_to_utf8(path).c_str(), mixed ? 1 : 0);
}

void WebProgramEvents::question(const std::array<std::string_view, 4>& forms, int shown,
                                int entry) {
    const std::string base = page_text(forms[0]);
    const std::string czech = page_text(forms[1]);
    const std::string past = page_text(forms[2]);
    const std::string participle = page_text(forms[3]);
    web_question(base.c_str(), czech.c_str(), past.c_str(), participle.c_str(), shown, entry);
}

void WebProgramEvents::answer_field(int form) {
    web_answer_field(form);
}

void WebProgramEvents::verdict(bool right) {
    web_verdict(right ? 1 : 0);
}

void WebProgramEvents::key_wanted(bool single) {
    web_key_wanted(single ? 1 : 0);
}

ProgramEvents& program_events() {
    static WebProgramEvents page;
    return page;
}

} // namespace morvex
