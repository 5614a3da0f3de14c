// The dictionary file slot on real files: record bytes, counting, positions and error numbers.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "run/run_state.hpp"
#include "console/cp852.hpp"
#include "dictionary/file/dictionary_file.hpp"
#include "support/headless_test.hpp"

namespace morvex::testing {
namespace {

using DictionaryFileTest = HeadlessTest;

// Drives the global dictionary_file slot on real files and checks the bytes on disk, entry counts,
// positions and error numbers. A test puts a file in place, opens it in the slot, and reads or
// writes at a position that counts whole 52-byte records from 0; a read_entry or write_entry that
// succeeds moves it on by one. The slot and entry_buffer are shared and keep their state from one
// step of a test to the next. A failing operation ends the run, and status_of turns that end into
// a number, so the test can go on to examine what was left behind.
std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

TEST_F(DictionaryFileTest, RecordsAreWrittenByteForByteBackToBack) {
    dictionary_file.create_empty(path("a.slv"));
    entry_buffer = make_entry("go", "jít", "went", "gone");
    dictionary_file.write_entry(entry_buffer);
    entry_buffer = make_entry("be", "", "was", "been here ok");
    dictionary_file.write_entry(entry_buffer);
    EXPECT_EQ(dictionary_file.entry_position(), 2);
    EXPECT_EQ(dictionary_file.entry_count(), 2);

    // A record is four fields of 13 bytes: a length byte, then 12 bytes for the text and its
    // zeros. For go that is 1 + 2 + 10. The í is the single byte A1, so jít has length 3.
    const std::string first = "\x02go" + zeros(10) + "\x03j\xA1t" + zeros(9) + "\x04went" +
                              zeros(8) + "\x04gone" + zeros(8);
    // The literals are split after the length byte because a hex escape takes in all hex digits
    // that follow, and b and e are hex digits. The empty field is 13 zeros; the last text fills
    // its 12 bytes.
    const std::string second = "\x02"
                               "be" +
                               zeros(10) + zeros(13) + "\x03was" + zeros(9) +
                               "\x0C"
                               "been here ok";
    EXPECT_EQ(file_bytes("a.slv"), first + second);
}

TEST_F(DictionaryFileTest, AShorterTextKeepsTheBytesALongerOneLeftBehind) {
    dictionary_file.create_empty(path("a.slv"));
    entry_buffer.store_field(VerbForm::base_form, "abcdefghij");
    dictionary_file.write_entry(entry_buffer);
    entry_buffer.store_field(VerbForm::base_form, "xy");
    dictionary_file.write_entry(entry_buffer);
    // Byte 52 starts the second record. Its length byte says 2, the letters c to j remain from the
    // first text, and two zeros complete the field: 1 + 2 + 8 + 2 = 13.
    EXPECT_EQ(file_bytes("a.slv").substr(52, 13), "\x02xycdefghij" + zeros(2));
    EXPECT_EQ(entry_buffer.field(VerbForm::base_form), "xy");
}

TEST_F(DictionaryFileTest, OnlyWholeRecordsAreCounted) {
    // 51 bytes are one short of a record and count as 0; 120 bytes are two records and 16 bytes
    // over and count as 2.
    const struct {
        std::size_t bytes;
        std::uint16_t entries;
    } cases[] = {{0, 0}, {51, 0}, {52, 1}, {104, 2}, {120, 2}};
    for (const auto& c : cases) {
        write_file("a.slv", std::string(c.bytes, 'x'));
        dictionary_file.open_existing(path("a.slv"));
        EXPECT_EQ(dictionary_file.entry_count(), c.entries) << c.bytes << " bytes";
    }
}

TEST_F(DictionaryFileTest, TheRemainderAtTheEndCannotBeRead) {
    write_file("a.slv", record_bytes(numbered_entries(2)) + std::string(16, 'r'));
    dictionary_file.open_existing(path("a.slv"));
    // Positions start at 0, so this is the second record; reading it leaves the position at the 16
    // bytes behind it.
    dictionary_file.seek_entry(1);
    dictionary_file.read_entry(entry_buffer);
    EXPECT_EQ(entry_buffer.bytes, numbered_entry(2).bytes);
    EXPECT_EQ(status_of([] { dictionary_file.read_entry(entry_buffer); }), 100);
    EXPECT_EQ(text_of(console_grid(), 1, 1, 21), "Runtime error 100 at ");
    // A failed read leaves the buffer whole instead of filling part of it with the remainder.
    EXPECT_EQ(entry_buffer.bytes, numbered_entry(2).bytes);
}

TEST_F(DictionaryFileTest, ReadsBehindTheEndFailWhileTheSeekItselfDoesNot) {
    write_dictionary("empty", NO_ENTRIES);
    dictionary_file.open_existing(path("empty.slv"));
    EXPECT_EQ(status_of([] { dictionary_file.read_entry(entry_buffer); }), 100);

    write_dictionary("a", numbered_entries(2));
    dictionary_file.open_existing(path("a.slv"));
    // Seeking only sets the position, even far behind the two records; it is the read that ends
    // the run.
    dictionary_file.seek_entry(65535);
    EXPECT_EQ(dictionary_file.entry_position(), 65535);
    EXPECT_EQ(status_of([] { dictionary_file.read_entry(entry_buffer); }), 100);
}

TEST_F(DictionaryFileTest, PositionsCountRecordsAndAWriteAtTheCountAppends) {
    write_dictionary("a", numbered_entries(3));
    dictionary_file.open_existing(path("a.slv"));
    EXPECT_EQ(dictionary_file.entry_position(), 0);
    dictionary_file.seek_entry(0);
    dictionary_file.read_entry(entry_buffer);
    EXPECT_EQ(dictionary_file.entry_position(), 1);
    EXPECT_EQ(entry_buffer.bytes, numbered_entry(1).bytes);

    dictionary_file.seek_entry(1);
    entry_buffer = make_entry("new", "nový", "", "");
    dictionary_file.write_entry(entry_buffer);
    EXPECT_EQ(dictionary_file.entry_position(), 2);
    // A write below the count replaces one record in place, and the neighbours on both sides keep
    // their bytes.
    EXPECT_EQ(
        file_bytes("a.slv"),
        record_bytes({numbered_entry(1), make_entry("new", "nový", "", ""), numbered_entry(3)}));

    // Position 3 equals the count, so the same write_entry now lengthens the file: the record goes
    // to byte 156 and the size becomes 208.
    dictionary_file.seek_entry(3);
    entry_buffer = numbered_entry(4);
    dictionary_file.write_entry(entry_buffer);
    EXPECT_EQ(file_bytes("a.slv").size(), 4 * 52u);
    EXPECT_EQ(dictionary_file.entry_count(), 4);
    EXPECT_EQ(file_bytes("a.slv").substr(3 * 52), record_bytes({numbered_entry(4)}));
}

// Read calls the process has made so far.
long read_calls() {
    // The file lists names with their values, so the loop takes them in pairs until the counter's
    // name turns up; -1 means it was not found.
    std::ifstream io("/proc/self/io");
    std::string name;
    for (long value = 0; io >> name >> value;)
        if (name == "syscr:") return value;
    return -1;
}

TEST_F(DictionaryFileTest, ReadsInOrderGiveEveryRecordInFewCallsAndStopAtTheRemainder) {
    write_file("a.slv", record_bytes(numbered_entries(150)) + std::string(16, 'r'));
    dictionary_file.open_existing(path("a.slv"));
    // Taken after the opening, so that the opening's own reads are not counted.
    const long calls_before = read_calls();
    for (int k = 1; k <= 150; ++k) {
        dictionary_file.read_entry(entry_buffer);
        ASSERT_EQ(entry_buffer.bytes, numbered_entry(k).bytes) << k;
        // The position counts records handed out, not those already fetched ahead.
        ASSERT_EQ(dictionary_file.entry_position(), k);
    }
    // One call per record would be 150; the probe of /proc itself takes a few.
    EXPECT_LT(read_calls() - calls_before, 12);
    EXPECT_EQ(status_of([] { dictionary_file.read_entry(entry_buffer); }), 100);
    EXPECT_EQ(entry_buffer.bytes, numbered_entry(150).bytes);
}

TEST_F(DictionaryFileTest, RecordsReadAheadGiveWayToWritesAndToChangesSeenOnReopening) {
    write_dictionary("a", numbered_entries(100));
    dictionary_file.open_existing(path("a.slv"));
    for (int k = 1; k <= 3; ++k) dictionary_file.read_entry(entry_buffer);
    dictionary_file.seek_entry(0);
    dictionary_file.read_entry(entry_buffer);
    EXPECT_EQ(entry_buffer.bytes, numbered_entry(1).bytes);

    // Position 4 is entry 5, which may already be in memory from the reads above. The write must
    // not leave that old copy in use, or the read after it would return the entry as it was.
    dictionary_file.seek_entry(4);
    entry_buffer = make_entry("new", "nový", "", "");
    dictionary_file.write_entry(entry_buffer);
    dictionary_file.seek_entry(4);
    dictionary_file.read_entry(entry_buffer);
    EXPECT_EQ(entry_buffer.bytes, make_entry("new", "nový", "", "").bytes);
    dictionary_file.read_entry(entry_buffer);
    EXPECT_EQ(entry_buffer.bytes, numbered_entry(6).bytes);

    // Entry 8 has been read ahead with entry 6; another program changes it.
    std::vector<VerbEntry> changed = numbered_entries(100);
    changed[7] = make_entry("changed", "", "", "");
    // The file changes while the slot still holds it, so the reopening has to discard the records
    // kept from before.
    write_dictionary("a", changed);
    dictionary_file.open_existing(path("a.slv"));
    dictionary_file.seek_entry(7);
    dictionary_file.read_entry(entry_buffer);
    EXPECT_EQ(entry_buffer.bytes, changed[7].bytes);
}

TEST_F(DictionaryFileTest, CreatingAnExistingDictionaryEmptiesIt) {
    write_dictionary("a", numbered_entries(3));
    dictionary_file.create_empty(path("a.slv"));
    EXPECT_EQ(dictionary_file.entry_count(), 0);
    EXPECT_EQ(file_bytes("a.slv"), "");
}

TEST_F(DictionaryFileTest, MoreThan65535RecordsCountAs65535) {
    // The count is 16 bits wide and stops at its largest value; cut to 16 bits instead, 65536
    // records would come out as 0 and 200000 as 3392.
    const struct {
        off_t records;
        std::uint16_t entries;
    } cases[] = {{65534, 65534}, {65535, 65535}, {65536, 65535}, {200000, 65535}};
    for (const auto& c : cases) {
        const int descriptor = ::open(path("big.slv").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        // Lengthening the emptied file fills it with zeros without writing a single record, which
        // keeps even 200000 of them quick to make.
        ASSERT_EQ(::ftruncate(descriptor, c.records * 52), 0);
        ::close(descriptor);
        dictionary_file.open_existing(path("big.slv"));
        EXPECT_EQ(dictionary_file.entry_count(), c.entries) << c.records << " records";
    }
}

// No record is written where no entry number reaches: behind a full dictionary's last entry, or
// over the records a longer file holds beyond it.
TEST_F(DictionaryFileTest, NoRecordIsWrittenBehindThe65535thEntry) {
    // Entry 65535 stands at position 65534, so position 65535 would be entry 65536, beyond the
    // 16-bit count. The longer files do have records there, which must not be overwritten.
    const struct {
        const char* what;
        off_t records;
        bool appending;
    } cases[] = {{"an add to a full dictionary", 65535, true},
                 {"an add to a longer file", 65537, true},
                 {"a write at entry 65536 of a longer file", 65537, false}};
    const std::string marked = record_bytes({numbered_entry(7)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int descriptor = ::open(path("big.slv").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::ftruncate(descriptor, c.records * 52), 0);
        ::close(descriptor);
        dictionary_file.open_existing(path("big.slv"));
        const int status = status_of([&] {
            if (c.appending) {
                dictionary_file.append_entry(numbered_entry(1));
            } else {
                dictionary_file.seek_entry(65535);
                dictionary_file.write_entry(numbered_entry(1));
            }
        });
        EXPECT_EQ(status, 101);
        const std::string after = file_bytes("big.slv");
        EXPECT_EQ(after.size(), static_cast<std::size_t>(c.records) * 52);
        // The file held only zeros and a numbered entry does not, so a record written over an old
        // one would show here although the size stays the same.
        EXPECT_EQ(after.find_first_not_of('\0'), std::string::npos);
        reset_run();
    }
}

TEST_F(DictionaryFileTest, FailedOpeningsEndTheRunWithTheFileSystemsErrorNumber) {
    ASSERT_TRUE(std::filesystem::create_directory(path("folder.slv")));
    write_file("plain.slv", "");
    // Error 2 is a missing file in an existing directory, 3 a path whose directory part is missing
    // or is a plain file, and 5 a directory standing where the file should be. missing.slv is
    // tried only for opening, since creating it would succeed.
    const struct {
        const char* name;
        bool creating;
        int error;
    } cases[] = {
        {"missing.slv", false, 2},      {"no-such-dir/a.slv", false, 3},
        {"no-such-dir/a.slv", true, 3}, {"plain.slv/a.slv", false, 3},
        {"plain.slv/a.slv", true, 3},   {"folder.slv", false, 5},
        {"folder.slv", true, 5},
    };
    for (const auto& c : cases) {
        // The report is looked for in row 1, so each case needs an empty screen.
        clear_screen();
        const std::string file = path(c.name);
        const int status = status_of([&] {
            if (c.creating)
                dictionary_file.create_empty(file);
            else
                dictionary_file.open_existing(file);
        });
        EXPECT_EQ(status, c.error) << c.name << (c.creating ? " created" : " opened");
        char report[32];
        std::snprintf(report, sizeof report, "Runtime error %03d at ", c.error);
        EXPECT_EQ(text_of(console_grid(), 1, 1, 21), report) << c.name;
        EXPECT_FALSE(dictionary_file.is_open()) << c.name;
    }
    // The attempt to create a dictionary under the directory's name must not have removed or
    // replaced it.
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.slv")));
}

TEST_F(DictionaryFileTest, NoFileHandleLeftIsError4) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers check the virtual calls of the run's end through a pipe of their own, which
    // a process without a free descriptor cannot open.
    GTEST_SKIP() << "needs a free descriptor under the sanitizers";
#endif
    write_dictionary("a", NO_ENTRIES);
    // dup returns the lowest free descriptor number, the one the next opening would get.
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    rlimit lowered = files;
    // The limit is one above the highest number allowed: if 3 is the lowest free, a limit of 3
    // allows only 0 to 2, all in use. Only the soft limit is lowered, so it can be raised again
    // afterwards.
    lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // The status is kept and compared only after the limit is restored, so a failing check has
    // descriptors to work with.
    const int status = status_of([&] { dictionary_file.open_existing(path("a.slv")); });
    ::setrlimit(RLIMIT_NOFILE, &files);
    EXPECT_EQ(status, 4);
}

TEST_F(DictionaryFileTest, AWriteBeyondTheFileSizeLimitIsError101AndKeepsEarlierRecords) {
    // The first record takes bytes 0 to 51. A limit of 52 leaves no room for the second, while 80
    // would let in 28 of its bytes, a torn record.
    for (rlim_t limit : {rlim_t{52}, rlim_t{80}}) {
        dictionary_file.create_empty(path("a.slv"));
        entry_buffer = numbered_entry(1);
        dictionary_file.write_entry(entry_buffer);
        limit_file_size(limit);
        entry_buffer = numbered_entry(2);
        EXPECT_EQ(status_of([] { dictionary_file.write_entry(entry_buffer); }), 101) << limit;
        EXPECT_EQ(text_of(console_grid(), 1, 1, 21), "Runtime error 101 at ");
        limit_file_size(RLIM_INFINITY);
        // A record cut short is taken back, so no torn record is left at the end.
        EXPECT_EQ(file_bytes("a.slv"), record_bytes({numbered_entry(1)})) << limit;
        clear_screen();
    }
}

// The limit falls inside the record being replaced, or before it, or inside a remainder it was
// to be written over: the file keeps every byte it had.
TEST_F(DictionaryFileTest, ARecordReplacedBeyondTheFileSizeLimitIsLeftAsItWas) {
    const std::string three = record_bytes(numbered_entries(3));
    // Record 1 covers bytes 52 to 103, so 80 falls inside it. Record 2 starts at 104, where the
    // second limit bars its first byte and 130 would admit 26. Position 3 starts at 156, on the
    // four bytes of the tail, and 160 would let just those be overwritten.
    const struct {
        std::string bytes;
        std::uint16_t record;
        rlim_t limit;
    } cases[] = {{three, 1, 80}, {three, 2, 104}, {three, 2, 130}, {three + "tail", 3, 160}};
    for (const auto& c : cases) {
        write_file("a.slv", c.bytes);
        dictionary_file.open_existing(path("a.slv"));
        limit_file_size(c.limit);
        dictionary_file.seek_entry(c.record);
        entry_buffer = make_entry("new", "new", "new", "new");
        EXPECT_EQ(status_of([] { dictionary_file.write_entry(entry_buffer); }), 101) << c.limit;
        limit_file_size(RLIM_INFINITY);
        EXPECT_EQ(file_bytes("a.slv"), c.bytes) << "record " << c.record << ", limit " << c.limit;
        clear_screen();
    }
}

TEST_F(DictionaryFileTest, EachOpeningClosesTheFileLeftOpenBefore) {
    write_dictionary("a", numbered_entries(1));
    // The descriptor the directory iterator itself opens is counted alike each time, so it cancels
    // out in the comparisons.
    const auto open_descriptors = [] {
        const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
        return std::distance(begin(entries), end(entries));
    };
    dictionary_file.open_existing(path("a.slv"));
    const auto after_first = open_descriptors();
    for (int i = 0; i < 300; ++i) dictionary_file.open_existing(path("a.slv"));
    dictionary_file.create_empty(path("b.slv"));
    EXPECT_EQ(open_descriptors(), after_first);
    dictionary_file.close_dictionary();
    // Exactly one fewer: the slot held a single descriptor after all those openings.
    EXPECT_EQ(open_descriptors(), after_first - 1);
}

// A name typed with Czech letters is the file of that name in UTF-8, as `ls` and other programs
// show it, and opens again by the same typed name.
TEST_F(DictionaryFileTest, CzechLettersInANameNameTheFileInUtf8) {
    // The typed name has í as one byte where UTF-8 has two, so the slot must convert the name for
    // the check below to find the file.
    dictionary_file.create_empty(path("slovíčka.slv"_cp852));
    dictionary_file.write_entry(entry_buffer);
    dictionary_file.close_dictionary();
    EXPECT_TRUE(std::filesystem::exists(path("slovíčka.slv")));
    dictionary_file.open_existing(path("slovíčka.slv"_cp852));
    // The single entry shows that the typed name led back to the file written above.
    EXPECT_EQ(dictionary_file.entry_count(), 1);
}

} // namespace
} // namespace morvex::testing
