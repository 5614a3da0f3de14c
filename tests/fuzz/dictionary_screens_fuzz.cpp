// Fuzzes what a hostile dictionary file can do: arbitrary bytes listed, corrected and drilled.
// The screens must not crash or read outside a field, and what goes to the terminal must hold
// nothing but the glyphs and the sequences of the renderer's own, nor any bell.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run/run_state.hpp"
#include "console/console.hpp"
#include "console/terminal/terminal_renderer.hpp"
#include "dictionary/correct_entries_screen.hpp"
#include "dictionary/dictionary_listing.hpp"
#include "drill/drill_loop.hpp"
#include "fuzz/scratch_directory.hpp"
#include "fuzz/terminal_output_check.hpp"
#include "support/headless_backend.hpp"

using morvex::testing::HeadlessBackend;

namespace {

// Checks every frame as the terminal would receive it. Nothing on these screens rings the bell:
// a BEL in a file is a glyph like any other byte.
class RenderingBackend : public HeadlessBackend {
  public:
    void ring_bell() override { std::abort(); }
    void present(const morvex::ScreenGrid& grid) override {
        std::string out;
        renderer_.render(grid, out);
        const auto unexpected = morvex::fuzzing::unexpected_output(
            out, capabilities_, morvex::SCREEN_COLUMNS, morvex::SCREEN_ROWS);
        if (!unexpected) return;
        std::fprintf(stderr, "%s\n", unexpected->c_str());
        std::abort();
    }

  private:
    const morvex::TerminalCapabilities capabilities_{};
    morvex::TerminalRenderer renderer_{capabilities_};
};

const std::string& dictionary_name() {
    static const std::string name = morvex::fuzzing::scratch_directory() + "/fuzz";
    return name;
}

void write_dictionary(const std::uint8_t* data, std::size_t size) {
    const std::string path = dictionary_name() + ".slv";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

template <typename Screen> void run_screen(HeadlessBackend& keys, Screen screen) {
    morvex::testing::RecordingTone tones;
    morvex::attach_console(keys, tones);
    try {
        screen();
    } catch (const morvex::testing::KeysExhausted&) {
    } catch (const morvex::RunEnd&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 52 * 64) return 0;
    morvex::reset_run();
    write_dictionary(data, size);

    RenderingBackend listing;
    listing.type(dictionary_name() + "\n");
    for (int pause = 0; pause < 4; ++pause) listing.press(13);
    run_screen(listing, morvex::DictionaryListing);

    RenderingBackend correcting;
    correcting.type(dictionary_name() + "\n\n" + std::to_string(size / 52) + "\nx\n\n\n\n\nn");
    run_screen(correcting, morvex::CorrectEntriesScreen);

    RenderingBackend drilling;
    drilling.type(dictionary_name() + "\na\nb\nc\n").press('x').type("d\ne\nf\n").press('m');
    morvex::run.menu_key = 'r';
    run_screen(drilling, morvex::DrillLoop);
    return 0;
}
