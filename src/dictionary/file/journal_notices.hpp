// The journals left alone in a run, kept for the program to name once the terminal is given back.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "dictionary/file/record_journal.hpp"

namespace morvex {

struct JournalNotice {
    std::string journal;
    JournalDistrust distrust = JournalDistrust::none;
    uid_t owner = 0;
};

// Once for each journal and reason. The browser, whose files are all the learner's own and which
// has no standard error after a run, links an ending that drops them.
void note_left_alone(const std::string& journal, JournalDistrust distrust, uid_t owner);
const std::vector<JournalNotice>& journals_left_alone();

} // namespace morvex
