// The cached minbase system, the overlay and /proc on it in a private mount namespace, and the
// commands run inside by chroot.
#include "clean_root.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

namespace morvex::packaging {

namespace fs = std::filesystem;

namespace {

// Builds a throwaway Debian root in layers: a minbase system cached on disk, an overlay on it for
// each CleanRoot, and /proc on top. CleanRoot::make first gives the process a mount namespace of
// its own, then has make_base find or build the cached system under a file lock, and only then
// mounts the overlay and copies the host's network and apt settings in. A failure travels up as
// text in `refusal` beside a false or null result. Commands enter the finished root by chroot, and
// the destructor takes the layers off in reverse.
const fs::path BASE = BASE_CACHE / "bookworm-minbase";
// The system is built under this name and renamed to BASE at the end. Both lie in one directory,
// so the rename stays within one filesystem.
const fs::path PARTIAL_BASE = BASE_CACHE / "bookworm-minbase.partial";
// The presence of this file in BASE is all that make_base goes by when it decides whether the
// system is finished.
constexpr const char* COMPLETE_MARK = ".morvex-base-complete";
const std::vector<std::string> TOOL_ENVIRONMENT = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                                   "DEBIAN_FRONTEND=noninteractive"};

// Reads errno, so it belongs right after the call that failed, before another can change it.
std::string failure(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Walks back one newline per count, a closing newline included: "a\nb\nc\n" with 2 gives "\nc\n".
// The result then starts with a newline, which is why the callers' messages end in a bare colon. A
// text with fewer newlines comes back whole.
std::string last_lines(const std::string& text, std::size_t count) {
    std::size_t start = text.size();
    while (count > 0 && start > 0) {
        start = text.rfind('\n', start - 1);
        if (start == std::string::npos) return text;
        --count;
    }
    return text.substr(start);
}

// A file that cannot be opened reads as empty text, which debian_mirror relies on where the host
// has no sources.list.
std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file of the root written from the host: what stands there is removed first, so that a link
// in the root can never lead the write to the host's own file.
void write_into_root(const fs::path& file, const std::string& text) {
    std::error_code ignored;
    fs::remove(file, ignored);
    std::ofstream(file, std::ios::binary) << text;
}

// The root resolves names and fetches packages as the host does.
void configure_network_and_apt(const fs::path& root) {
    write_into_root(root / "etc/resolv.conf", read_text("/etc/resolv.conf"));
    std::error_code ignored;
    // The root's own list goes even when the host has none to put in its place.
    fs::remove(root / "etc/apt/sources.list", ignored);
    if (fs::exists("/etc/apt/sources.list"))
        write_into_root(root / "etc/apt/sources.list", read_text("/etc/apt/sources.list"));
    // With the error code given, a missing directory yields an empty iteration instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator("/etc/apt/sources.list.d", ignored))
        if (entry.path().extension() == ".sources" || entry.path().extension() == ".list")
            write_into_root(root / "etc/apt/sources.list.d" / entry.path().filename(),
                            read_text(entry.path()));
}

e2e::PipedRun run_tool(const std::vector<std::string>& command, const fs::path& directory) {
    e2e::Launch launch{command, directory, TOOL_ENVIRONMENT};
    return e2e::run_without_terminal(launch);
}

// Needs the proc directory to exist in the root already. On false, errno still holds the reason
// for failure() to read.
bool mount_proc(const fs::path& root) {
    return ::mount("proc", (root / "proc").c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                   nullptr) == 0;
}

// Made by whichever test comes first, while the others wait on the lock; a base left half made
// by a run that ended early is made anew.
bool make_base(std::string& refusal) {
    std::error_code error;
    fs::create_directories(BASE_CACHE, error);
    // The lock belongs to the open file, so a child that inherited the descriptor could hold it
    // beyond this function; O_CLOEXEC keeps it from the tools run below.
    const int lock = ::open((BASE_CACHE / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        refusal = failure("cannot lock " + (BASE_CACHE / "lock").string());
        if (lock >= 0) ::close(lock);
        return false;
    }
    // Closing the descriptor releases the lock, on each of the returns that follow.
    struct Unlock {
        int descriptor;
        ~Unlock() { ::close(descriptor); }
    } unlock{lock};
    // Looked at only with the lock held: a process that waited while another built the base finds
    // the mark here and is done.
    if (fs::exists(BASE / COMPLETE_MARK)) return true;

    const std::string mirror = debian_mirror();
    if (mirror.empty()) {
        refusal = "the machine's apt sources name no mirror for bookworm";
        return false;
    }
    fs::remove_all(PARTIAL_BASE, error);
    const e2e::PipedRun made = run_tool(
        {"/usr/sbin/debootstrap", "--variant=minbase", "bookworm", PARTIAL_BASE.string(), mirror},
        BASE_CACHE);
    if (made.status != e2e::ExitStatus::code(0)) {
        refusal = "debootstrap could not make a minbase root from " + mirror + ":" +
                  last_lines(made.standard_output + made.standard_error, 6);
        fs::remove_all(PARTIAL_BASE, error);
        return false;
    }
    configure_network_and_apt(PARTIAL_BASE);
    if (!mount_proc(PARTIAL_BASE)) {
        refusal = failure("cannot mount /proc in the new root");
        return false;
    }
    // The status is judged only after /proc is taken off again, so that neither outcome leaves it
    // mounted in a directory about to be renamed or, by a later run, removed.
    const e2e::PipedRun updated =
        run_tool({"/usr/sbin/chroot", PARTIAL_BASE.string(), "/usr/bin/apt-get", "update", "-qq"},
                 BASE_CACHE);
    ::umount2((PARTIAL_BASE / "proc").c_str(), MNT_DETACH);
    if (updated.status != e2e::ExitStatus::code(0)) {
        refusal = "apt-get update in the new root failed:" + last_lines(updated.standard_error, 6);
        return false;
    }
    // Written last but before the rename, so that the system and its mark appear under BASE in one
    // step.
    std::ofstream(PARTIAL_BASE / COMPLETE_MARK) << "made by debootstrap from " << mirror << "\n";
    // A rename cannot replace a directory that has something in it, so an unmarked BASE has to go
    // first.
    fs::remove_all(BASE, error);
    fs::rename(PARTIAL_BASE, BASE, error);
    if (error) {
        refusal = "cannot keep the new root as " + BASE.string() + ": " + error.message();
        return false;
    }
    return true;
}

bool mounted_under(const fs::path& directory) {
    std::ifstream mounts("/proc/self/mountinfo");
    // The closing slash keeps /tmp/root-ab from matching a mount on /tmp/root-abc; the directory
    // itself is compared separately below.
    const std::string prefix = directory.string() + "/";
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        fields >> id >> parent >> device >> root >> point;
        if (point.rfind(prefix, 0) == 0 || point == directory.string()) return true;
    }
    return false;
}

} // namespace

// The .sources files are asked first, then the one-line entries of sources.list; the first match
// wins.
std::string debian_mirror() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/etc/apt/sources.list.d", ignored)) {
        if (entry.path().extension() != ".sources") continue;
        // deb822 stanzas, split by blank lines: the first whose suites name bookworm itself.
        std::istringstream text(read_text(entry.path()) + "\n\n");
        std::string uri;
        bool bookworm = false;
        for (std::string line; std::getline(text, line);) {
            // A blank line closes a stanza, and the two newlines added to the text make sure that
            // one follows the last stanza too.
            if (line.empty()) {
                if (bookworm && !uri.empty()) return uri;
                uri.clear();
                bookworm = false;
                continue;
            }
            std::istringstream words(line);
            std::string field, word;
            words >> field;
            if (field == "URIs:") words >> uri;
            // Whole words are compared: "bookworm bookworm-updates" counts, "bookworm-security"
            // alone does not.
            if (field == "Suites:")
                while (words >> word) bookworm = bookworm || word == "bookworm";
        }
    }
    std::istringstream list(read_text("/etc/apt/sources.list"));
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        std::vector<std::string> parts;
        // Drops bracketed options, so that "deb [arch=amd64] MIRROR bookworm main" leaves the
        // mirror second and the suite third.
        for (std::string word; words >> word;)
            if (word.front() != '[' && word.back() != ']') parts.push_back(word);
        if (parts.size() >= 3 && parts[0] == "deb" && parts[2] == "bookworm") return parts[1];
    }
    return {};
}

// The namespace steps come before any mount. Once `root` exists, an early return destroys it, and
// the destructor undoes whatever was done so far.
std::unique_ptr<CleanRoot> CleanRoot::make(std::string& refusal) {
    if (::geteuid() != 0) {
        refusal = "a clean root needs root, for debootstrap, mount and chroot";
        return nullptr;
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        refusal = failure("the machine refuses a mount namespace of the test's own (unshare)");
        return nullptr;
    }
    // A new namespace starts as a copy of the old one, and its shared mounts would still pass
    // changes back; making them all private stops that.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        refusal = failure("the machine refuses to keep the test's mounts to itself");
        return nullptr;
    }
    if (!make_base(refusal)) return nullptr;

    std::unique_ptr<CleanRoot> root(new CleanRoot);
    std::string pattern = (fs::temp_directory_path() / "morvex-root-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        refusal = failure("cannot make a directory for the overlay");
        return nullptr;
    }
    root->scratch_ = pattern;
    root->merged_ = root->scratch_ / "root";
    // The overlay wants upper and work on the same filesystem; "upper" takes the changes and
    // "root" is where the merged tree is mounted.
    for (const char* part : {"upper", "work", "root"}) fs::create_directory(root->scratch_ / part);
    const std::string options = "lowerdir=" + BASE.string() +
                                ",upperdir=" + (root->scratch_ / "upper").string() +
                                ",workdir=" + (root->scratch_ / "work").string();
    if (::mount("overlay", root->merged_.c_str(), "overlay", 0, options.c_str()) != 0) {
        refusal = failure("the machine refuses an overlay mount");
        return nullptr;
    }
    // Recorded only after the mount succeeded, so the destructor unmounts just what is there.
    root->mounts_.push_back(root->merged_);
    // The program finds its installed files from /proc/self/exe.
    if (!mount_proc(root->merged_)) {
        refusal = failure("cannot mount /proc in the root");
        return nullptr;
    }
    root->mounts_.push_back(root->merged_ / "proc");
    // Done after the overlay is mounted, so the files land in its upper layer and the cached base
    // stays as it was.
    configure_network_and_apt(root->merged_);
    return root;
}

// Nothing of the host is mounted inside, so even a removal that went through a mount left
// behind would only empty the overlay; still, a scratch directory with a mount under it stays.
CleanRoot::~CleanRoot() {
    // Backwards, because /proc sits on the overlay and has to come off before it.
    for (auto mount = mounts_.rbegin(); mount != mounts_.rend(); ++mount)
        ::umount2(mount->c_str(), MNT_DETACH);
    if (scratch_.empty()) return;
    if (mounted_under(scratch_)) return;
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
}

// The leading slash is dropped, since joining an absolute path would discard merged_ and name the
// host's own file.
fs::path CleanRoot::operator/(const std::string& inside) const {
    return merged_ / fs::path(inside).relative_path();
}

e2e::PipedRun CleanRoot::run(const std::vector<std::string>& command,
                             const std::vector<std::string>& environment) const {
    std::vector<std::string> line = {"/usr/sbin/chroot", merged_.string()};
    line.insert(line.end(), command.begin(), command.end());
    e2e::Launch launch{line, scratch_, TOOL_ENVIRONMENT};
    // The caller's variables are added after the fixed ones; TOOL_ENVIRONMENT itself is not
    // changed.
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    return e2e::run_without_terminal(launch);
}

// Only builds the command line and runs nothing, so a caller can start it with or without a
// terminal. `command` is a single string that the user's shell parses.
std::vector<std::string> CleanRoot::as_user(const std::string& user,
                                            const std::string& command) const {
    return {"/usr/sbin/chroot", merged_.string(), "/bin/su", "-", user, "-c", command};
}

} // namespace morvex::packaging
