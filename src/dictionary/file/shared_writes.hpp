// What every writer of a dictionary does so that copies of the program and morvex-dict can share
// one file, and a power cut costs at most the record being written: the advisory lock on the
// bytes it writes, and the syncs that put them on the disk.
#pragma once

#include <string>
#include <sys/types.h>

namespace morvex {

// A write lock on a span of a dictionary's bytes, held from construction until release or
// destruction. Readers take none. These are open file description locks: they belong to the
// descriptor, so closing another descriptor of the same file keeps them, and two descriptors in
// one process exclude each other as two processes do.
class RecordLock {
  public:
    // A length of 0 reaches behind any end the file will ever have.
    static constexpr off_t TO_ANY_END = 0;

    // Waits as long as another writer holds any of the bytes, which it does for one write only. A
    // file system or a kernel without such locks leaves the span unlocked and the writer goes on:
    // the lock is never the reason a write fails.
    RecordLock(int descriptor, off_t start, off_t length);
    ~RecordLock() { release(); }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    void release();

  private:
    int descriptor_ = -1;
    off_t start_ = 0;
    off_t length_ = 0;
};

// Puts the file's data and its size on the disk; false when the disk refuses, which a full disk
// often does only here.
bool sync_data(int descriptor);
// Puts the directory holding `path` on the disk, so that a name just created or renamed survives
// a power cut. A directory that cannot be opened, or a file system that cannot sync one, counts as
// done: only a failing disk is false.
bool sync_directory_of(const std::string& path);

} // namespace morvex
