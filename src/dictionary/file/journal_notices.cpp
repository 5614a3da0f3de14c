// The notices kept for the whole run.
#include "dictionary/file/journal_notices.hpp"

namespace morvex {

namespace {

std::vector<JournalNotice>& notices() {
    static std::vector<JournalNotice> left_alone;
    return left_alone;
}

} // namespace

void note_left_alone(const std::string& journal, JournalDistrust distrust, uid_t owner) {
    // The owner is not compared, so a repeat of the same journal and reason keeps the owner noted
    // first.
    for (const JournalNotice& notice : notices())
        if (notice.journal == journal && notice.distrust == distrust) return;
    notices().push_back({journal, distrust, owner});
}

// The live list, not a copy: a later note may move its elements.
const std::vector<JournalNotice>& journals_left_alone() {
    return notices();
}

} // namespace morvex
