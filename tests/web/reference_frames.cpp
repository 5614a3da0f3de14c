// The terminal edition's frames for a script of keys, for the browser tests to hold the page to:
// the same screens on the same console services, in-process on a scripted backend.
//
//   morvex_reference_frames DIRECTORY < SCRIPT
//
// runs the program in DIRECTORY with the keys of SCRIPT, one per line, "text UTF-8" for typed
// characters or "key CHARACTER SCAN" for a PC key, and writes one line for every key it waits for,
// "wait COLUMN ROW CELLS", then "end STATUS COLUMN ROW CELLS" when the run ends, or "exhausted"
// when it waits for a key the script does not have. CELLS are the grid's byte and colour pairs in
// hexadecimal, row after row.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <string>
#include <unistd.h>

#include "app/main_menu.hpp"
#include "console/console.hpp"
#include "console/utf8.hpp"

namespace {

using namespace morvex;

void write_frame(const char* what, const ScreenGrid& grid) {
    static const char digits[] = "0123456789abcdef";
    std::string line = what;
    line += ' ' + std::to_string(grid.column) + ' ' + std::to_string(grid.row) + ' ';
    for (const ScreenRow& row : grid.rows) {
        for (const Cell& cell : row) {
            for (const std::uint8_t byte : {cell.byte, cell.colour}) {
                line += digits[byte >> 4];
                line += digits[byte & 15];
            }
        }
    }
    std::cout << line << '\n';
}

class ScriptedBackend : public ConsoleBackend {
  public:
    explicit ScriptedBackend(std::deque<PcKey> keys) : keys_(std::move(keys)) {}

    // Every frame is kept: each key is waited for alone, as the browser test types them.
    void present(const ScreenGrid& grid) override { last_ = grid; }
    PcKey read_key() override {
        write_frame("wait", last_);
        if (keys_.empty()) {
            std::cout << "exhausted" << std::endl;
            std::exit(0);
        }
        const PcKey key = keys_.front();
        keys_.pop_front();
        return key;
    }
    void ring_bell() override {}

  private:
    std::deque<PcKey> keys_;
    ScreenGrid last_;
};

class QuietTone : public ToneGenerator {
  public:
    void tone_on(unsigned) override {}
    void wait_ms(unsigned) override {}
    void tone_off() override {}
};

std::deque<PcKey> read_script(std::istream& in) {
    std::deque<PcKey> keys;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("text ", 0) == 0) {
            std::string bytes;
            if (!utf8_to_cp852(line.substr(5), bytes)) {
                std::cerr << "not code page 852: " << line << '\n';
                std::exit(2);
            }
            for (const char byte : bytes) keys.push_back(PcKey{static_cast<std::uint8_t>(byte), 0});
        } else if (line.rfind("key ", 0) == 0) {
            unsigned character = 0, scan = 0;
            if (std::sscanf(line.c_str(), "key %u %u", &character, &scan) != 2) std::exit(2);
            keys.push_back(
                PcKey{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scan)});
        } else if (!line.empty()) {
            std::cerr << "not a key: " << line << '\n';
            std::exit(2);
        }
    }
    return keys;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || ::chdir(argv[1]) != 0) {
        std::cerr << "usage: morvex_reference_frames DIRECTORY < SCRIPT\n";
        return 2;
    }
    ScriptedBackend backend(read_script(std::cin));
    QuietTone tone;
    attach_console(backend, tone);
    seed_random();
    try {
        MainMenu();
    } catch (const RunEnd& end) {
        write_frame(("end " + std::to_string(end.status)).c_str(), console_grid());
    }
    std::cout.flush();
    return 0;
}
