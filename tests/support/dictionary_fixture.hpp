// A fixture for the dictionary tests: a fresh console that keeps the screen as it stood at chosen
// key reads, a fresh run with the file slot closed, and a temporary directory for dictionaries.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "dictionary/file/verb_entry.hpp"
#include "support/headless_backend.hpp"

namespace morvex::testing {

// Scripted keys that also keep a copy of the screen at the key reads marked while queueing.
class ScreenRecorder : public HeadlessBackend {
  public:
    // Marks the next key queued from now on; its screen is the one the program shows while
    // waiting for it.
    std::size_t mark();
    const ScreenGrid& screen_at(std::size_t mark) const;
    PcKey read_key() override;

  private:
    std::size_t keys_read_ = 0;
    std::set<std::size_t> marked_;
    std::map<std::size_t, ScreenGrid> screens_;
};

// A record from UTF-8 texts, each cut to its first 12 bytes.
VerbEntry make_entry(std::string_view base, std::string_view czech, std::string_view past,
                     std::string_view participle);
// Entry k of a numbered dictionary holds "bk", "ck", "pk" and "qk".
VerbEntry numbered_entry(int k);
std::vector<VerbEntry> numbered_entries(int count);
// The 52 bytes of records one after the other, as a dictionary file holds them.
std::string record_bytes(const std::vector<VerbEntry>& entries);

// The text of a screen row as UTF-8, or of `length` cells from a column.
std::string row_of(const ScreenGrid& grid, int row);
std::string text_of(const ScreenGrid& grid, int column, int row, int length);
// The colours of the first cells of a row.
std::vector<std::uint8_t> colours_of(const ScreenGrid& grid, int row, int length);
// Colours laid out as runs of (cells, colour).
std::vector<std::uint8_t> colour_runs(std::initializer_list<std::pair<int, std::uint8_t>> runs);

// A listing's entry row, padded to 80 columns.
std::string listing_row(int number, const VerbEntry& entry);
// The colours of an entry row whose number has three digits.
std::vector<std::uint8_t> listing_row_colours();
// The colours of a heading row.
std::vector<std::uint8_t> heading_row_colours();

// The frame lines and pause line of a listing, padded to 80 columns.
std::string padded(std::string_view utf8);
extern const std::string TOP_BORDER_ROW;
extern const std::string SEPARATOR_ROW;
extern const std::string BOTTOM_BORDER_ROW;
extern const std::string PAUSE_ROW;
std::string heading_row(std::string_view order, std::string_view czech);

class DictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(std::string_view name) const { return directory_ + "/" + std::string(name); }
    void write_file(std::string_view name, std::string_view bytes) const;
    void write_dictionary(std::string_view name, const std::vector<VerbEntry>& entries) const;
    std::string file_bytes(std::string_view name) const;
    // Lowers the file-size limit for the rest of the test.
    void limit_file_size(rlim_t bytes);
    // Runs the screen to the end of the run and returns its exit status; fails when it returns.
    int status_of(const std::function<void()>& screen);

    ScreenRecorder keys;
    RecordingTone tones;

  private:
    std::string directory_;
    rlimit file_size_limit_{};
    void (*previous_xfsz_handler_)(int) = nullptr;
};

} // namespace morvex::testing
