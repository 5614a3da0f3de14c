// The journal's findings in morvex-dict's words.
#include "morvex-dict/journal_report.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ostream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "wordlist/messages.hpp"

namespace morvex::dict {

// The tool is the word-list layer's command line.
using namespace wordlist;

namespace {

// The ending includes the dictionary's own extension, so the journal of some other program, such
// as "notes.db-journal", is not taken for one of these.
constexpr std::string_view JOURNAL_END = ".slv-journal";

std::string user_named(uid_t owner) {
    // getpwuid returns null for a user id with no account entry, as on a disk from another
    // machine; the bare number is shown then. Its result lies in storage the next lookup may
    // overwrite, so the name is copied out at once.
    const passwd* user = ::getpwuid(owner);
    return user != nullptr ? user->pw_name : std::to_string(owner);
}

std::string left_alone_message(const JournalCheck& journal, const std::string& name,
                               const std::string& dictionary) {
    switch (journal.distrust) {
    case JournalDistrust::symbolic_link:
        return fill(tr("{1} is a symbolic link, not a journal: left alone"), {name});
    case JournalDistrust::directory:
        return fill(tr("{1} is a directory, not a journal: left alone"), {name});
    case JournalDistrust::special_file:
        return fill(tr("{1} is a FIFO, a socket or a device, not a journal: left alone"), {name});
    case JournalDistrust::linked:
        return fill(tr("{1} has another name too (a hard link): left alone, as writing it would "
                       "change that file"),
                    {name});
    case JournalDistrust::stranger:
        return fill(tr("{1} belongs to another user ({2}), who may have put it there: left alone"),
                    {name, user_named(journal.owner)});
    case JournalDistrust::outside:
        return fill(tr("{1} holds a record for no place of {2}: not put back"), {name, dictionary});
    // These two have no sentence of their own and give an empty text.
    case JournalDistrust::read_only:
    case JournalDistrust::none:
        break;
    }
    return {};
}

// Errors carry the tool's name and are printed at any verbosity, unlike the notes about journals
// left alone, which have no prefix and fall silent under quiet.
void say_error(const Reporter& report, const std::string& text) {
    report.err << "morvex-dict: " << text << '\n';
}

// "a.slv" gives ".", "lists/a.slv" gives "lists" and "/a.slv" gives "/". The root needs its own
// case, as the part before its slash is empty and opendir would find no directory by that name.
std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> journal_names_in(const std::string& directory) {
    std::vector<std::string> names;
    // A directory that cannot be listed counts as one without journals; nothing is reported.
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        // The name must be longer than the ending: a file called just ".slv-journal" has no
        // dictionary name in front. The view points into readdir's entry, which the next call may
        // overwrite, so emplace_back makes a string of it.
        if (name.size() > JOURNAL_END.size() && name.ends_with(JOURNAL_END))
            names.emplace_back(name);
    }
    ::closedir(listing);
    // readdir promises no order; sorting keeps the messages the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// True lets the command go on, which it does both for a journal in order and for one left alone.
// False comes with an error already printed, so the caller need not add one.
bool journal_or_report(const JournalCheck& journal, const std::string& dictionary,
                       const Reporter& report) {
    const std::string name = journal_path(dictionary);
    switch (journal.state) {
    case JournalState::in_order:
        return true;
    case JournalState::left_alone:
        if (report.verbosity != Verbosity::quiet)
            report.err << left_alone_message(journal, name, dictionary) << '\n';
        return true;
    case JournalState::cannot_restore:
        say_error(report, fill(tr("{1}: a record cut short by a power cut waits in {2}, and "
                                  "putting it back needs write access to both: nothing is done"),
                               {dictionary, name}));
        return false;
    // The cause is not carried in the JournalCheck but read from errno here, so a call added
    // between the failed recovery and this line could change the reason shown.
    case JournalState::disk_refused:
        say_error(report, fill(tr("{1}: the record waiting in {2} could not be put back: {3}"),
                               {dictionary, name, std::strerror(errno)}));
        return false;
    }
    // Reached only by a state outside the four above, which counts as a refusal.
    return false;
}

bool recovered_or_report(const std::string& dictionary, const Reporter& report) {
    // The name may lead to something other than a regular file. O_NONBLOCK keeps the open from
    // waiting on a FIFO for its other end, and O_NOCTTY keeps a terminal from becoming the
    // process's controlling one.
    constexpr int FLAGS = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Putting a record back writes to the dictionary, so write access is tried first. Where
    // permissions or a read-only file system forbid it, the file is opened for reading, so that a
    // waiting record is still noticed and reported.
    int descriptor = ::open(dictionary.c_str(), O_RDWR | FLAGS);
    const bool writable = descriptor >= 0;
    if (descriptor < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        descriptor = ::open(dictionary.c_str(), O_RDONLY | FLAGS);
    if (descriptor < 0) return true;
    struct stat status {};
    JournalCheck journal;
    // The journal is looked at only for a regular file; for anything else the check keeps its
    // initial state.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        journal = recover_journal(descriptor, dictionary);
    ::close(descriptor);
    // A dictionary this user may only read takes no record back: whatever stopped it waits there.
    if (!writable && journal.state != JournalState::in_order &&
        journal.state != JournalState::left_alone)
        journal.state = JournalState::cannot_restore;
    return journal_or_report(journal, dictionary, report);
}

std::vector<std::string> orphaned_journals(const std::string& dictionary, const Reporter& report) {
    std::vector<std::string> findings;
    const std::string directory = directory_of(dictionary);
    // A dictionary given without a directory is looked for in ".", but its neighbours are then
    // named without "./", in the form the user typed.
    const std::string prefix = dictionary.rfind('/') == std::string::npos ? "" : directory + "/";
    const int held = ::open(dictionary.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    for (const std::string& name : journal_names_in(directory)) {
        const std::string journal = prefix + name;
        const std::string owner = dictionary_of_journal(journal);
        struct stat status {};
        // A journal whose dictionary exists is no orphan. This also passes over the journal of the
        // dictionary being checked.
        if (::stat(owner.c_str(), &status) == 0) continue;
        const OrphanContent content =
            held >= 0 ? orphan_content(journal, held) : OrphanContent::nothing;
        // A finding goes back to the caller whatever the verbosity, while the notes below are
        // dropped under quiet. For example, after "old.slv" became "new.slv", a record of it in
        // "old.slv-journal" is returned as a finding naming both files and the name the journal
        // needs.
        if (content == OrphanContent::record_of_this_file)
            findings.push_back(fill(tr("a record of it cut short by a power cut waits in {1}, left "
                                       "there when the dictionary was renamed from {2}: rename "
                                       "{1} to {3} and run check again to put it back"),
                                    {journal, owner, journal_path(dictionary)}));
        else if (report.verbosity != Verbosity::quiet)
            report.err << (content == OrphanContent::nothing
                               ? fill(tr("{1}: the journal of {2}, which is not there any more; it "
                                         "holds nothing and may be removed"),
                                      {journal, owner})
                               : fill(tr("{1}: the journal of {2}, which is not there any more, "
                                         "holds a record cut short by a power cut: give it the "
                                         "name of the renamed dictionary followed by -journal, "
                                         "and check that dictionary"),
                                      {journal, owner}))
                       << '\n';
    }
    if (held >= 0) ::close(held);
    return findings;
}

} // namespace morvex::dict
