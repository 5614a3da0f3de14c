// The program's first frame at build time, for the page to draw before the program has started:
// the menu on the same console services, run in node until it first waits for a key. Writes a
// script the page's is put behind:
//   var FIRST_FRAME = { cells: "<byte and colour pairs in hexadecimal>", column: C, row: R };
#include <cstdio>
#include <cstdlib>

#include "app/main_menu.hpp"
#include "console/console.hpp"

namespace {

using namespace morvex;

class FirstWait : public ConsoleBackend {
  public:
    void present(const ScreenGrid& grid) override { last_ = grid; }
    PcKey read_key() override {
        std::printf("var FIRST_FRAME = { cells: \"");
        for (const ScreenRow& row : last_.rows)
            for (const Cell& cell : row) std::printf("%02x%02x", cell.byte, cell.colour);
        std::printf("\", column: %d, row: %d };\n", last_.column, last_.row);
        std::exit(0);
    }
    void ring_bell() override {}

  private:
    ScreenGrid last_;
};

class Silence : public ToneGenerator {
  public:
    void tone_on(unsigned) override {}
    void wait_ms(unsigned) override {}
    void tone_off() override {}
};

} // namespace

namespace morvex {

// The menu ends no run before it waits for its key.
void end_run(int status) {
    std::fprintf(stderr, "the run ended with %d before the menu waited for a key\n", status);
    std::exit(1);
}

} // namespace morvex

int main() {
    static FirstWait backend;
    static Silence tone;
    attach_console(backend, tone);
    seed_random();
    MainMenu();
    return 1;
}
