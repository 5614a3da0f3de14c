// The browser edition's file layer (src/web/web_files.js) under the POSIX and stdio calls the
// program and morvex-dict's reader make, run in node: names and descriptors across renames and
// unlinks, the creation flags, reads and writes past the end, lengths, folders and the errors.
// Prints each failed check and exits with their count.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by the checks of the whole run and returned by main as the exit status, so 0 means that
// nothing failed.
int failures = 0;

// Returns after a failure instead of stopping, so one run shows all that is broken. The errno
// printed is whatever the last failing call left behind: it explains a call that failed, not a
// comparison that came out wrong.
void check(bool holds, const char* what) {
    if (holds) return;
    std::printf("FAILED: %s (errno %d: %s)\n", what, errno, std::strerror(errno));
    ++failures;
}

// The call failed with exactly this error.
void check_error(long result, int error, const char* what) {
    // errno counts only once the result is -1, because a call that succeeds may leave an old value
    // there. The call itself has already run as the caller's argument, so errno is read after it.
    check(result == -1 && errno == error, what);
}

// Makes the file or replaces its whole content. The path doubles as the label of a failure.
void put(const char* path, const std::string& bytes) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The chain stops at its first failing step, so a later call cannot overwrite the errno that
    // explains it. A short write fails the check too.
    check(fd >= 0 &&
              ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
              ::close(fd) == 0,
          path);
}

// Up to 64 bytes at `offset` of the open file.
std::string read_at(int fd, off_t offset) {
    // pread leaves the descriptor's own position alone, so the checks may read in whatever order
    // they like. The explicit length keeps zero bytes in the string, and "<error>" keeps a failed
    // read apart from an empty one at the end of the file.
    char bytes[64];
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, offset);
    return got < 0 ? "<error>" : std::string(bytes, static_cast<std::size_t>(got));
}

// 0 stands for a name that leads nowhere, which is how the rename and unlink checks below ask
// whether a name is gone.
ino_t inode(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 ? status.st_ino : 0;
}

void names_and_flags() {
    check_error(::open("/none", O_RDONLY), ENOENT, "a missing file does not open");
    check_error(::open("/no/such", O_RDWR | O_CREAT, 0644), ENOENT, "nor in a missing folder");
    put("/plain", "abc");
    check_error(::open("/plain/inside", O_RDWR | O_CREAT, 0644), ENOTDIR, "a file is no folder");
    check_error(::open("/plain", O_RDWR | O_CREAT | O_EXCL, 0644), EEXIST, "O_EXCL refuses it");
    struct stat status {};
    // The length of 3 also shows that the two refused opens before it left "abc" untouched.
    check(::stat("/tmp/../plain", &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 3,
          "stat of a path through .. gives the file and its length");
    const int fd = ::open("/plain", O_RDWR | O_TRUNC);
    // status still holds the 3 from the stat above, so the 0 must come from this fstat.
    check(fd >= 0 && ::fstat(fd, &status) == 0 && status.st_size == 0, "O_TRUNC empties it");
    ::close(fd);
}

void reads_and_writes() {
    put("/sparse", "abc");
    const int fd = ::open("/sparse", O_RDWR);
    // Three bytes at offset 10 of a file of 3 leave a gap at 3 to 9, seven bytes, and make the
    // length 13.
    check(::pwrite(fd, "xyz", 3, 10) == 3, "pwrite past the end");
    // The length 13 is spelled out because a string built from the bare literal would end at its
    // first zero.
    check(read_at(fd, 0) == std::string("abc\0\0\0\0\0\0\0xyz", 13), "the gap reads as zeros");
    check(read_at(fd, 11) == "yz" && read_at(fd, 13).empty(), "reads stop at the end");
    check(::ftruncate(fd, 2) == 0 && read_at(fd, 0) == "ab", "ftruncate shortens");
    // The "c" cut off by the shortening must not come back when the file grows again: bytes 2 and
    // 3 are zeros.
    check(::ftruncate(fd, 4) == 0 && read_at(fd, 0) == std::string("ab\0\0", 4),
          "and lengthens with zeros");
    check(::fsync(fd) == 0 && ::fdatasync(fd) == 0, "the syncs wait for the save and succeed");
    ::close(fd);

    const int reading = ::open("/sparse", O_RDONLY);
    check_error(::write(reading, "q", 1), EBADF, "a file opened to read is not written");
    ::close(reading);
    const int appending = ::open("/sparse", O_WRONLY | O_APPEND);
    // A new descriptor starts at position 0, but O_APPEND moves the write to the end. The file is
    // 4 bytes long here, so the "!" is looked for at offset 4.
    check(::write(appending, "!", 1) == 1, "an append");
    ::close(appending);
    check(inode("/sparse") != 0 && read_at(::open("/sparse", O_RDONLY), 4) == "!",
          "lands at the end");
    check_error(::close(99), EBADF, "an unknown descriptor");
}

// A dictionary replaced by renaming a finished file over it: whoever holds the old one still
// reads it, and the name gives the new one, as the program's check of a replaced file expects.
void renames_and_unlinks() {
    put("/old", "old");
    put("/new", "new");
    const int held = ::open("/old", O_RDONLY);
    // Taken before the rename, as the number is what later tells whether /old is this file or the
    // one it replaced.
    const ino_t new_inode = inode("/new");
    check(::rename("/new", "/old") == 0, "rename over a file");
    check(read_at(held, 0) == "old", "the holder still reads the file it opened");
    check(inode("/old") == new_inode && inode("/new") == 0, "the name moved with its file");
    struct stat status {};
    check(::fstat(held, &status) == 0 && status.st_ino != new_inode, "fstat tells them apart");
    ::close(held);

    const int open_file = ::open("/old", O_RDONLY);
    check(::unlink("/old") == 0 && inode("/old") == 0, "unlink takes the name");
    check(read_at(open_file, 0) == "new", "the open file is still read");
    put("/old", "again");
    // open_file must still be open here: it keeps the unlinked file's inode in use, so the new
    // file cannot be given the same number.
    check(inode("/old") != new_inode, "a new file of that name is another file");
    ::close(open_file);
    check_error(::rename("/gone", "/where"), ENOENT, "renaming what is not there");
}

void folders() {
    check(::mkdir("/words", 0755) == 0, "mkdir");
    check_error(::mkdir("/words", 0755), EEXIST, "mkdir of an existing folder");
    put("/words/list", "x");
    // The refused calls from here to the unlink of the folder must leave /words and its file as
    // they are, since the last check removes both.
    check_error(::rmdir("/words"), ENOTEMPTY, "rmdir of a folder with a file");
    check_error(::rmdir("/words/list"), ENOTDIR, "rmdir of a file");
    check_error(::unlink("/words"), EISDIR, "unlink of a folder");
    check_error(::open("/words", O_RDWR), EISDIR, "a folder is not opened to write");
    check_error(::open("/words/list", O_RDONLY | O_DIRECTORY), ENOTDIR, "O_DIRECTORY on a file");
    const int folder = ::open("/words", O_RDONLY | O_DIRECTORY);
    check(folder >= 0 && ::fsync(folder) == 0, "a folder opens to be synced");
    ::close(folder);
    check(::unlink("/words/list") == 0 && ::rmdir("/words") == 0, "emptied, it goes");
}

void locks() {
    put("/locked", "x");
    const int fd = ::open("/locked", O_RDWR);
    // Zeroed, l_start and l_len cover the file from its beginning to its end, however long it
    // grows.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    check(::fcntl(fd, F_SETLK, &lock) == 0, "a lock is taken");
    lock.l_type = F_WRLCK;
    // F_GETLK asks whether this lock could be placed and answers F_UNLCK in l_type if so. A
    // process's own locks do not stand in its way, so the lock just taken does not show.
    check(::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type == F_UNLCK, "no one else holds one");
    check_error(::fcntl(77, F_SETLK, &lock), EBADF, "no lock on an unknown descriptor");
    ::close(fd);
}

// morvex-dict's reader and the page's import go through stdio.
void stdio_files() {
    std::FILE* file = std::fopen("/tmp/list.tsv", "wb");
    check(file != nullptr && std::fputs("go\tjít\n", file) >= 0 && std::fclose(file) == 0,
          "fopen, write, fclose");
    // Zeros behind the 8 bytes read ("í" takes two) end the text for the comparison; fread asks
    // for 32 and gets the shorter count at the end of the file.
    char text[32] = {};
    file = std::fopen("/tmp/list.tsv", "rb");
    check(file != nullptr && std::fread(text, 1, sizeof text, file) == 8 &&
              std::fclose(file) == 0 && std::string(text) == "go\tjít\n",
          "and read back");
    check(std::fopen("/tmp/none", "rb") == nullptr && errno == ENOENT, "fopen of a missing file");
}

} // namespace

// Each function makes files under paths of its own, so a failure in one does not spoil the next.
int main() {
    names_and_flags();
    reads_and_writes();
    renames_and_unlinks();
    folders();
    locks();
    stdio_files();
    std::printf("%d failed\n", failures);
    return failures;
}
