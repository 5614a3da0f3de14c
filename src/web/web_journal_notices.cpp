// The browser's journals are files of the page's own store, made by no one else, so none is ever
// left alone; and after a run there is no standard error to name one on.
#include "dictionary/file/journal_notices.hpp"

namespace morvex {

void note_left_alone(const std::string&, JournalDistrust, uid_t) {}

} // namespace morvex
