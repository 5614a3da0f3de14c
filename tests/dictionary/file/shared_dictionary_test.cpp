// The dictionary file slot beside another writer of the same dictionary, as another copy of the
// program or morvex-dict would be: what waits for whose lock, where an append lands when the end
// moved or the file was replaced meanwhile, and what a correction leaves free.
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <unistd.h>

#include "run/run_state.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "support/headless_test.hpp"
#include "support/lock_waiters.hpp"

namespace morvex::testing {
namespace {

// A writer with a descriptor of its own, taking its locks without waiting.
class OtherWriter {
  public:
    explicit OtherWriter(const std::string& path)
        : descriptor_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {}
    ~OtherWriter() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    bool lock(off_t start, off_t length) { return set(F_WRLCK, start, length); }
    bool unlock() { return set(F_UNLCK, 0, 0); }
    bool put(off_t record, const VerbEntry& entry) {
        return ::pwrite(descriptor_, entry.bytes.data(), ENTRY_SIZE, record * ENTRY_SIZE) ==
               static_cast<ssize_t>(ENTRY_SIZE);
    }
    // The bytes of the file this writer opened, whatever its name is now.
    std::string bytes() const {
        std::string all(1 << 16, '\0');
        const ssize_t got = ::pread(descriptor_, all.data(), all.size(), 0);
        all.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return all;
    }

  private:
    bool set(short type, off_t start, off_t length) {
        struct flock span {};
        span.l_type = type;
        span.l_whence = SEEK_SET;
        span.l_start = start;
        span.l_len = length;
        return ::fcntl(descriptor_, F_OFD_SETLK, &span) == 0;
    }

    int descriptor_;
};

// Runs the operation on a thread of its own: the status the run ended with, or -1 when the
// operation returned.
std::future<int> in_background(std::function<void()> operation) {
    return std::async(std::launch::async, [operation = std::move(operation)] {
        try {
            operation();
        } catch (const RunEnd& end) {
            return end.status;
        }
        return -1;
    });
}

constexpr int RETURNED = -1;

using SharedDictionaryTest = HeadlessTest;

TEST_F(SharedDictionaryTest, AnAppendWaitsForTheOtherWriterAndLandsBehindWhatItAdded) {
    write_dictionary("verbs", numbered_entries(2));
    dictionary_file.open_existing(path("verbs.slv"));
    dictionary_file.seek_entry(2); // where listing the two entries leaves it
    std::future<int> appended;
    OtherWriter other(path("verbs.slv"));
    ASSERT_TRUE(other.lock(0, 0));

    appended = in_background([] { dictionary_file.append_entry(numbered_entry(9)); });
    ASSERT_TRUE(someone_waits_for_a_lock_on(path("verbs.slv")));
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes(numbered_entries(2)));
    ASSERT_TRUE(other.put(2, numbered_entry(3)));
    ASSERT_TRUE(other.unlock());

    EXPECT_EQ(appended.get(), RETURNED);
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes({numbered_entry(1), numbered_entry(2),
                                                     numbered_entry(3), numbered_entry(9)}));
    EXPECT_EQ(dictionary_file.entry_position(), 4);
}

// morvex-dict renames a new file over the dictionary while it holds the lock on the old one.
TEST_F(SharedDictionaryTest, AnAppendToAFileReplacedMeanwhileGoesToTheFileThePathNames) {
    write_dictionary("verbs", numbered_entries(2));
    dictionary_file.open_existing(path("verbs.slv"));
    dictionary_file.seek_entry(2);
    std::future<int> appended;
    OtherWriter old_file(path("verbs.slv"));
    ASSERT_TRUE(old_file.lock(0, 0));

    appended = in_background([] { dictionary_file.append_entry(numbered_entry(9)); });
    ASSERT_TRUE(someone_waits_for_a_lock_on(path("verbs.slv")));
    const std::vector<VerbEntry> replacing = {numbered_entry(1), numbered_entry(2),
                                              numbered_entry(5)};
    write_file("verbs.new", record_bytes(replacing));
    ASSERT_EQ(::rename(path("verbs.new").c_str(), path("verbs.slv").c_str()), 0);
    ASSERT_TRUE(old_file.unlock());

    EXPECT_EQ(appended.get(), RETURNED);
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes({numbered_entry(1), numbered_entry(2),
                                                     numbered_entry(5), numbered_entry(9)}));
    EXPECT_EQ(old_file.bytes(), record_bytes(numbered_entries(2))) << "the replaced file";
    EXPECT_EQ(dictionary_file.entry_position(), 4);
    // The slot holds the new file from now on: a correction reaches it.
    dictionary_file.seek_entry(0);
    dictionary_file.write_entry(numbered_entry(7));
    EXPECT_EQ(file_bytes("verbs.slv").substr(0, ENTRY_SIZE), record_bytes({numbered_entry(7)}));
}

TEST_F(SharedDictionaryTest, ACorrectionWaitsOnlyForItsOwnRecord) {
    write_dictionary("verbs", numbered_entries(4));
    dictionary_file.open_existing(path("verbs.slv"));
    DictionaryFile beside;
    std::future<int> corrected;
    std::future<int> beside_corrected;
    OtherWriter other(path("verbs.slv"));
    ASSERT_TRUE(other.lock(ENTRY_SIZE, ENTRY_SIZE)); // the second record

    corrected = in_background([] {
        dictionary_file.seek_entry(1);
        dictionary_file.write_entry(numbered_entry(7));
    });
    ASSERT_TRUE(someone_waits_for_a_lock_on(path("verbs.slv")));
    beside.open_existing(path("verbs.slv"));
    beside_corrected = in_background([&beside] {
        beside.seek_entry(3);
        beside.write_entry(numbered_entry(8));
    });
    EXPECT_EQ(beside_corrected.wait_for(LOCK_PATIENCE), std::future_status::ready)
        << "the fourth record waited for the second";
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes({numbered_entry(1), numbered_entry(2),
                                                     numbered_entry(3), numbered_entry(8)}));
    ASSERT_TRUE(other.unlock());

    EXPECT_EQ(corrected.get(), RETURNED);
    EXPECT_EQ(beside_corrected.get(), RETURNED);
    EXPECT_EQ(file_bytes("verbs.slv"), record_bytes({numbered_entry(1), numbered_entry(7),
                                                     numbered_entry(3), numbered_entry(8)}));
    beside.close_dictionary();
}

// Whole-file and one-record locks exclude each other both ways: neither an append nor a
// correction writes while the other kind of write holds its bytes.
TEST_F(SharedDictionaryTest, AppendsAndCorrectionsWaitForEachOther) {
    const struct {
        const char* what;
        off_t held_start;
        off_t held_length;
        bool appending;
    } cases[] = {{"an append behind a correction in flight", 0, ENTRY_SIZE, true},
                 {"a correction behind an append in flight", 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_dictionary("verbs", numbered_entries(2));
        dictionary_file.open_existing(path("verbs.slv"));
        dictionary_file.seek_entry(c.appending ? 2 : 0);
        std::future<int> written;
        OtherWriter other(path("verbs.slv"));
        ASSERT_TRUE(other.lock(c.held_start, c.held_length));
        written = in_background([appending = c.appending] {
            if (appending)
                dictionary_file.append_entry(numbered_entry(9));
            else
                dictionary_file.write_entry(numbered_entry(9));
        });
        ASSERT_TRUE(someone_waits_for_a_lock_on(path("verbs.slv")));
        EXPECT_EQ(file_bytes("verbs.slv"), record_bytes(numbered_entries(2)));
        ASSERT_TRUE(other.unlock());
        EXPECT_EQ(written.get(), RETURNED);
        EXPECT_EQ(file_bytes("verbs.slv"),
                  c.appending
                      ? record_bytes({numbered_entry(1), numbered_entry(2), numbered_entry(9)})
                      : record_bytes({numbered_entry(9), numbered_entry(2)}));
        dictionary_file.close_dictionary();
    }
}

} // namespace
} // namespace morvex::testing
