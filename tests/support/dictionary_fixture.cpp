// The dictionary test fixture: temporary directory, reset run, screen snapshots and the expected
// lines of a listing.
#include "support/dictionary_fixture.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/shared/run_state.hpp"
#include "console/cp852.hpp"
#include "console/utf8.hpp"
#include "dictionary/file/dictionary_file.hpp"

namespace morvex::testing {

// Records screens at chosen key reads, builds the rows and colours a listing should show, and
// gives each dictionary test a fresh run and its own directory. A mark is the zero-based index of
// the next key to be queued: with 3 keys read and 2 waiting it is 5. Marks are therefore taken
// before their key is queued; read_key stores the screen on reaching that index, and screen_at
// looks it up after the run. Expected rows are laid out in CP852, then compared as UTF-8. SetUp
// and TearDown reset the global dictionary file, entry buffer and run state that tests share.
std::size_t ScreenRecorder::mark() {
    const std::size_t index = keys_read_ + keys_left();
    marked_.insert(index);
    return index;
}

// A mark whose key the program didn't get to has no screen and throws. The reference points into
// the map, so it lives as long as the recorder.
const ScreenGrid& ScreenRecorder::screen_at(std::size_t mark) const {
    const auto found = screens_.find(mark);
    if (found == screens_.end()) throw std::logic_error("the marked key was never read");
    return found->second;
}

PcKey ScreenRecorder::read_key() {
    // The copy is taken before the key is handed over, so it shows what the program drew while
    // waiting, not its reaction to the key.
    if (marked_.count(keys_read_) != 0) screens_[keys_read_] = console_grid();
    ++keys_read_;
    return HeadlessBackend::read_key();
}

namespace {

std::string cp852_of(std::string_view utf8) {
    std::string bytes;
    if (!utf8_to_cp852(utf8, bytes)) throw std::invalid_argument("text has no CP852 form");
    return bytes;
}

// Width counts bytes, which are screen cells only in CP852, so justify before converting to UTF-8.
// Longer text comes back uncut; the comparison keeps the unsigned subtraction from wrapping.
std::string right_justified(std::string_view text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}

} // namespace

VerbEntry make_entry(std::string_view base, std::string_view czech, std::string_view past,
                     std::string_view participle) {
    VerbEntry entry;
    entry.store_field(VerbForm::base_form, cp852_of(base));
    entry.store_field(VerbForm::czech_form, cp852_of(czech));
    entry.store_field(VerbForm::past_simple, cp852_of(past));
    entry.store_field(VerbForm::past_participle, cp852_of(participle));
    return entry;
}

VerbEntry numbered_entry(int k) {
    const std::string n = std::to_string(k);
    return make_entry("b" + n, "c" + n, "p" + n, "q" + n);
}

std::vector<VerbEntry> numbered_entries(int count) {
    std::vector<VerbEntry> entries;
    for (int k = 1; k <= count; ++k) entries.push_back(numbered_entry(k));
    return entries;
}

std::string record_bytes(const std::vector<VerbEntry>& entries) {
    std::string bytes;
    for (const VerbEntry& entry : entries) bytes.append(entry.bytes.begin(), entry.bytes.end());
    return bytes;
}

std::string row_of(const ScreenGrid& grid, int row) {
    // Screen rows count from 1, the array from 0.
    return row_utf8(grid.rows[row - 1]);
}

std::string text_of(const ScreenGrid& grid, int column, int row, int length) {
    std::string text;
    for (int offset = 0; offset < length; ++offset)
        append_utf8(text, CP852_GLYPHS[grid.at(column + offset, row).byte]);
    return text;
}

std::vector<std::uint8_t> colours_of(const ScreenGrid& grid, int row, int length) {
    std::vector<std::uint8_t> colours;
    for (int column = 1; column <= length; ++column) colours.push_back(grid.at(column, row).colour);
    return colours;
}

std::vector<std::uint8_t> colour_runs(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    std::vector<std::uint8_t> colours;
    for (const auto& [cells, colour] : runs) colours.insert(colours.end(), cells, colour);
    return colours;
}

std::string padded(std::string_view utf8) {
    // Padding is done in CP852, where one byte is one cell. A frame character takes three bytes in
    // UTF-8, so resizing that text would leave the row short. Text over the screen width is cut.
    std::string cp852 = cp852_of(utf8);
    cp852.resize(SCREEN_COLUMNS, ' ');
    return cp852_to_utf8(cp852);
}

std::string listing_row(int number, const VerbEntry& entry) {
    const auto form = [&](VerbForm f, std::size_t width) {
        return cp852_to_utf8(right_justified(entry.field(f), width));
    };
    return padded("  ║  " + right_justified(std::to_string(number), 3) + ".  ║ " +
                  form(VerbForm::base_form, 12) + " ║ " + form(VerbForm::czech_form, 12) + " ║ " +
                  form(VerbForm::past_simple, 12) + " ║ " + form(VerbForm::past_participle, 13) +
                  " ║");
}

// The runs add up to 73 cells, from the left margin to the right border; the padding after it has
// no colour here. Compare with colours_of over the same length.
std::vector<std::uint8_t> listing_row_colours() {
    return colour_runs({{5, 15},
                        {5, 14},
                        {3, 15},
                        {12, 9},
                        {3, 15},
                        {12, 11},
                        {3, 15},
                        {12, 3},
                        {3, 15},
                        {13, 13},
                        {2, 15}});
}

std::vector<std::uint8_t> heading_row_colours() {
    return colour_runs({{4, 15},
                        {7, 14},
                        {1, 15},
                        {14, 9},
                        {1, 15},
                        {14, 11},
                        {1, 15},
                        {14, 3},
                        {1, 15},
                        {15, 13},
                        {1, 15}});
}

const std::string TOP_BORDER_ROW =
    padded("  ╔════════╦══════════════╦══════════════╦══════════════╦═══════════════╗");
const std::string SEPARATOR_ROW =
    padded("  ╠════════╬══════════════╬══════════════╬══════════════╬═══════════════╣");
const std::string BOTTOM_BORDER_ROW =
    padded("  ╚════════╩══════════════╩══════════════╩══════════════╩═══════════════╝");
// The notice replaces 21 of the 29 cells under the czech and past simple columns, including the
// junction between them, so the row keeps the width of the bottom border.
const std::string PAUSE_ROW =
    padded("  ╚════════╩══════════════╩═  Výpis  pozastaven  ═══════╩═══════════════╝");

// To line up with the borders, `order` must fill 7 cells and `czech` 14.
std::string heading_row(std::string_view order, std::string_view czech) {
    return padded("  ║ " + std::string(order) + "║   Base form  ║" + std::string(czech) +
                  "║ past simple  ║past participle║");
}

void DictionaryTest::SetUp() {
    attach_console(keys, tones);
    dictionary_file.close_dictionary();
    entry_buffer = VerbEntry{};
    run = RunState{};
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/mvXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ::getrlimit(RLIMIT_FSIZE, &file_size_limit_);
    // By default SIGXFSZ kills the process when a write passes the file-size limit. Ignored, it
    // lets the write fail with EFBIG, which the code under test can then handle.
    previous_xfsz_handler_ = std::signal(SIGXFSZ, SIG_IGN);
}

void DictionaryTest::TearDown() {
    // The dictionary is closed before its directory is removed below.
    dictionary_file.close_dictionary();
    ::setrlimit(RLIMIT_FSIZE, &file_size_limit_);
    std::signal(SIGXFSZ, previous_xfsz_handler_);
    std::filesystem::remove_all(directory_);
}

void DictionaryTest::write_file(std::string_view name, std::string_view bytes) const {
    std::ofstream file(path(name), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write the test dictionary");
}

// The name is used as given, with no ".slv" added.
void DictionaryTest::write_dictionary(std::string_view name,
                                      const std::vector<VerbEntry>& entries) const {
    write_file(name, record_bytes(entries));
}

std::string DictionaryTest::file_bytes(std::string_view name) const {
    std::ifstream file(path(name), std::ios::binary);
    if (!file) throw std::runtime_error("no such test dictionary");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void DictionaryTest::limit_file_size(rlim_t bytes) {
    rlimit limit = file_size_limit_;
    // Only the soft limit changes. The hard limit stays, so TearDown can raise the soft one again
    // without privileges.
    limit.rlim_cur = bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

// A screen ends the run by throwing RunEnd, whose status is the result. Other exceptions pass
// through to the test framework. A plain return records a failure without stopping the test, and
// gives -1.
int DictionaryTest::status_of(const std::function<void()>& screen) {
    try {
        screen();
    } catch (const RunEnd& ended) {
        return ended.status;
    }
    ADD_FAILURE() << "the screen returned instead of ending the run";
    return -1;
}

} // namespace morvex::testing
