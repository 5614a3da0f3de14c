// Counts a frame's visible characters, the rows they stand on and their colour runs.
#include "frame_bound.hpp"

#include <fstream>
#include <optional>
#include <utility>

namespace morvex::bench {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";
constexpr int DEFAULT_FOREGROUND = 7;

bool visible(const e2e::CellView& cell) {
    // Only the text decides: a single space is blank whatever its colours.
    return cell.text != " ";
}

} // namespace

std::size_t colour_change_bytes(ColourEncoding encoding, int pc_colour) {
    const e2e::PcShade& shade = e2e::pc_shade(pc_colour);
    switch (encoding) {
    case ColourEncoding::sixteen:
        // Each of the sixteen foreground codes has two digits (30 to 37, 90 to 97), so one sample
        // gives the length for every colour.
        return std::string("\x1b[97m").size();
    case ColourEncoding::palette:
        // The length varies with the digits of the entry: 15 makes ten bytes, 7 makes nine.
        return ("\x1b[38;5;" + std::to_string(shade.palette_entry) + "m").size();
    case ColourEncoding::direct:
        return ("\x1b[38;2;" + std::to_string(shade.red) + ";" + std::to_string(shade.green) + ";" +
                std::to_string(shade.blue) + "m")
            .size();
    }
    return 0;
}

FrameBound frame_bound(const e2e::Screen& screen, ColourEncoding encoding,
                       const std::string& output) {
    FrameBound bound;
    // One move and one byte per row: 25 rows give 28.
    bound.set_up_bytes = MOVE_BYTES + static_cast<std::size_t>(screen.rows());
    // The count runs from the escape through the closing BEL, both included: a start at 10 and a
    // BEL at 24 give 15 bytes.
    if (const std::size_t start = output.find("\x1b]12;"); start != std::string::npos)
        bound.set_up_bytes += output.find('\x07', start) + 1 - start;
    // Empty until the first visible character, which therefore opens a run. It is kept from row to
    // row, so a colour carried onto the next row costs nothing more.
    std::optional<std::pair<int, bool>> colour;
    for (int row = 1; row <= screen.rows(); ++row) {
        // Columns count from 1, so 0 means that nothing stands on this row yet.
        int last_written = 0;
        for (int column = 1; column <= screen.columns(); ++column) {
            const e2e::CellView cell = screen.cell(column, row);
            if (!visible(cell)) continue;
            const auto gap = static_cast<std::size_t>(column - last_written - 1);
            // Characters in columns 3 and 6 have a gap of 2, which is added. A gap of 4 or more
            // adds nothing, which keeps the sum a lower bound. Blanks before a row's first
            // character are left out too, as rows_written already pays for a move.
            if (last_written > 0 && gap <= MOVE_BYTES) bound.word_blank_bytes += gap;
            if (last_written == 0) ++bound.rows_written;
            last_written = column;
            bound.glyph_bytes += cell.text.size();
            const std::pair<int, bool> cell_colour{cell.fg, cell.blink};
            // Blank cells were skipped above and do not break a run, whatever colour they hold. A
            // change of blink alone does open one.
            if (colour != cell_colour) {
                ++bound.colour_runs;
                // The ANSI and the PC numbering differ by the swap of blue and red, both ways.
                bound.colour_bytes += colour_change_bytes(encoding, e2e::ansi_of_pc(cell.fg));
            }
            colour = cell_colour;
        }
    }
    return bound;
}

void write_frame_file(const e2e::Screen& screen, const std::filesystem::path& path) {
    std::ofstream file(path);
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int column = 1; column <= screen.columns(); ++column) {
            const e2e::CellView cell = screen.cell(column, row);
            // A colour outside 0 to 15 has no single hex digit and would index past the table, so
            // it is written as 7.
            const int colour = cell.fg >= 0 && cell.fg < 16 ? cell.fg : DEFAULT_FOREGROUND;
            file << HEX_DIGITS[colour] << cell.text;
        }
        file << '\n';
    }
}

} // namespace morvex::bench
