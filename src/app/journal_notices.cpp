// The notices of journals left alone, through the program's message catalogue.
#include "app/journal_notices.hpp"

#include <cstdio>
#include <libintl.h>
#include <pwd.h>
#include <string>

#include "dictionary/file/journal_notices.hpp"

namespace morvex {

namespace {

// Gives the translated sentence with its places {1} (journal), {2} (dictionary) and {3} (owner)
// still unfilled, so a translation may put them in another order. The text belongs to gettext and
// must not be changed or freed.
const char* message_of(JournalDistrust distrust) {
    switch (distrust) {
    case JournalDistrust::symbolic_link:
        return ::gettext("{1} is a symbolic link, not a journal: morvex left it alone and used {2} "
                         "without a journal, so a power cut during a write may tear a record.");
    case JournalDistrust::directory:
        return ::gettext("{1} is a directory, not a journal: morvex left it alone and used {2} "
                         "without a journal, so a power cut during a write may tear a record.");
    case JournalDistrust::special_file:
        return ::gettext("{1} is a FIFO, a socket or a device, not a journal: morvex left it alone "
                         "and used {2} without a journal, so a power cut during a write may tear a "
                         "record.");
    case JournalDistrust::linked:
        return ::gettext(
            "{1} has another name too (a hard link), and writing it would change that "
            "file: morvex left it alone and used {2} without a journal, so a power cut "
            "during a write may tear a record.");
    case JournalDistrust::stranger:
        return ::gettext(
            "{1} belongs to another user ({3}), who may have put it there: morvex left "
            "it alone and used {2} without a journal, so a power cut during a write "
            "may tear a record.");
    // The one case that does not speak of going without a journal: here a record was refused.
    case JournalDistrust::outside:
        return ::gettext("{1} held a record for no place of {2}, which morvex never writes: it was "
                         "not put back.");
    case JournalDistrust::read_only:
        return ::gettext(
            "{1} may not be written: morvex used {2} without a journal, so a power cut "
            "during a write may tear a record.");
    // With no default label, a compiler that checks enum switches can point out an enumerator
    // added without a message.
    case JournalDistrust::none:
        break;
    }
    return "";
}

// A user id with no entry in the user database is given as its number, such as "1000". The name is
// copied because getpwuid may reuse its storage on the next call.
std::string user_named(uid_t owner) {
    const passwd* user = ::getpwuid(owner);
    return user != nullptr ? user->pw_name : std::to_string(owner);
}

// Fills the first occurrence only and leaves a message without that place as it is: {3} stands in
// the stranger's text alone. The length 3 in the replacement requires places of exactly three
// characters.
void put(std::string& message, const char* place, const std::string& text) {
    if (const std::size_t at = message.find(place); at != std::string::npos)
        message.replace(at, 3, text);
}

} // namespace

void print_journal_notices() {
    for (const JournalNotice& notice : journals_left_alone()) {
        std::string message = message_of(notice.distrust);
        put(message, "{1}", notice.journal);
        put(message, "{2}", dictionary_of_journal(notice.journal));
        put(message, "{3}", user_named(notice.owner));
        // The message is passed as an argument, not as the format, so a percent sign in a file
        // name prints as itself.
        std::fprintf(stderr, "morvex: %s\n", message.c_str());
    }
}

} // namespace morvex
