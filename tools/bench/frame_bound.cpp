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
    return cell.text != " ";
}

} // namespace

FrameBound frame_bound(const e2e::Screen& screen) {
    FrameBound bound;
    std::optional<std::pair<int, bool>> colour;
    for (int row = 1; row <= screen.rows(); ++row) {
        int last_written = 0;
        for (int column = 1; column <= screen.columns(); ++column) {
            const e2e::CellView cell = screen.cell(column, row);
            if (!visible(cell)) continue;
            const auto gap = static_cast<std::size_t>(column - last_written - 1);
            if (last_written > 0 && gap <= MOVE_BYTES) bound.word_blank_bytes += gap;
            if (last_written == 0) ++bound.rows_written;
            last_written = column;
            bound.glyph_bytes += cell.text.size();
            const std::pair<int, bool> cell_colour{cell.fg, cell.blink};
            if (colour != cell_colour) ++bound.colour_runs;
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
            const int colour = cell.fg >= 0 && cell.fg < 16 ? cell.fg : DEFAULT_FOREGROUND;
            file << HEX_DIGITS[colour] << cell.text;
        }
        file << '\n';
    }
}

} // namespace morvex::bench
