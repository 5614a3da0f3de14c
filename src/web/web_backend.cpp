// The grid goes to the page as byte and colour pairs; keys come back from the page's queue, which
// the program waits on without blocking the browser (ASYNCIFY suspends it meanwhile).
#include "web/web_backend.hpp"

#include <cstdint>
#include <emscripten/emscripten.h>

#include "console/cp852.hpp"

// The page decides how the cells look: font, palette and blink are its business.
EM_JS(void, web_show_cells, (const unsigned char* cells, int column, int row),
      { Module.morvexScreen.show(HEAPU8.subarray(cells, cells + 4000), column, row); });

// A key from the page's queue as scan code * 256 + character; the page has turned typed letters
// into their code page 852 bytes already, through morvex_cp852_byte.
EM_ASYNC_JS(int, web_next_key, (), { return await Module.morvexKeys.next(); });

EM_JS(int, web_key_waiting, (), { return Module.morvexKeys.waiting(); });

EM_JS(void, web_bell, (), { Module.morvexAudio.bell(); });

namespace morvex {

// The rows are the byte and colour pairs the page reads, back to back.
static_assert(sizeof(Cell) == 2 && sizeof(ScreenGrid::rows) == SCREEN_COLUMNS * SCREEN_ROWS * 2);

void WebBackend::present(const ScreenGrid& grid) {
    web_show_cells(reinterpret_cast<const unsigned char*>(grid.rows.data()), grid.column, grid.row);
}

PcKey WebBackend::read_key() {
    const int key = web_next_key();
    return PcKey{static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>(key >> 8 & 0xFF)};
}

bool WebBackend::key_waiting() const {
    return web_key_waiting() != 0;
}

void WebBackend::ring_bell() {
    web_bell();
}

} // namespace morvex

// The page's side of the code page: what a typed character is stored as (-1: it is not typed at
// all, as on the terminal), and the glyph of a cell's byte for the page's text layer.
extern "C" EMSCRIPTEN_KEEPALIVE int morvex_cp852_byte(int code) {
    return code < 0 ? -1 : morvex::cp852_from_unicode(static_cast<char32_t>(code));
}

extern "C" EMSCRIPTEN_KEEPALIVE int morvex_glyph(int byte) {
    return static_cast<int>(morvex::CP852_GLYPHS[static_cast<std::size_t>(byte & 0xFF)]);
}
