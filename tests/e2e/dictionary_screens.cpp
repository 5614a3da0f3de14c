// The expected lines of a dictionary table, their colour checks, the listing's waits, and raw
// dictionary bytes.
#include "dictionary_screens.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace morvex::e2e {

namespace {

constexpr int WHITE = 15;
constexpr int BLINKING_LIGHT_RED = 140;
constexpr int BLINKING_LIGHT_GREEN = 138;

// Frame characters and their blanks in white; the number's cell in yellow; each form in its
// colour. The same for heading rows and for rows of entries numbered below 1000.
const std::vector<ColourRun> TABLE_ROW_COLOURS = {
    {1, 3, WHITE},   {4, 11, 14}, {12, 12, WHITE}, {13, 26, 9},  {27, 27, WHITE}, {28, 41, 11},
    {42, 42, WHITE}, {43, 56, 3}, {57, 57, WHITE}, {58, 72, 13}, {73, 80, WHITE},
};
const std::vector<ColourRun> FRAME_LINE_COLOURS = {{1, 80, WHITE}};

std::string right_justified(std::string_view utf8, std::size_t width) {
    const std::size_t cells = cell_count(utf8);
    return std::string(cells < width ? width - cells : 0, ' ') + std::string(utf8);
}

std::string heading_row(const Headings& headings) {
    return padded(std::string("  ║ ") + headings.order + "║   Base form  ║" + headings.czech +
                  "║ past simple  ║past participle║");
}

} // namespace

const std::string TOP_BORDER =
    padded("  ╔════════╦══════════════╦══════════════╦══════════════╦═══════════════╗");
const std::string SEPARATOR =
    padded("  ╠════════╬══════════════╬══════════════╬══════════════╬═══════════════╣");
const std::string BOTTOM_BORDER =
    padded("  ╚════════╩══════════════╩══════════════╩══════════════╩═══════════════╝");
const std::string PAUSE_LINE =
    padded("  ╚════════╩══════════════╩═  Výpis  pozastaven  ═══════╩═══════════════╝");
const std::string ENTER_PROMPT = padded("                             stiskni ENTER");
const std::string LISTING_TITLE = padded("                             Výpis ze slovníku");

std::string entry_row(int number, std::string_view base, std::string_view czech,
                      std::string_view past, std::string_view participle) {
    return padded("  ║  " + right_justified(std::to_string(number), 3) + ".  ║ " +
                  right_justified(base, 12) + " ║ " + right_justified(czech, 12) + " ║ " +
                  right_justified(past, 12) + " ║ " + right_justified(participle, 13) + " ║");
}

std::string numbered_row(int k) {
    const std::string n = std::to_string(k);
    return entry_row(k, "b" + n, "c" + n, "p" + n, "q" + n);
}

::testing::AssertionResult row_shows(const Screen& screen, int row, const std::string& text,
                                     const std::vector<ColourRun>& colours) {
    if (screen.row_text(row) != text)
        return ::testing::AssertionFailure()
               << "row " << row << " reads\n  |" << screen.row_text(row) << "|\ninstead of\n  |"
               << text << "|";
    for (const ColourRun& run : colours)
        if (::testing::AssertionResult coloured = in_colour(screen, row, run); !coloured)
            return coloured;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult header_at(const Screen& screen, int row, const Headings& headings) {
    if (auto top = row_shows(screen, row, TOP_BORDER, FRAME_LINE_COLOURS); !top) return top;
    if (auto headings_row = row_shows(screen, row + 1, heading_row(headings), TABLE_ROW_COLOURS);
        !headings_row)
        return headings_row;
    return row_shows(screen, row + 2, SEPARATOR, FRAME_LINE_COLOURS);
}

::testing::AssertionResult entry_row_at(const Screen& screen, int row, const std::string& text) {
    return row_shows(screen, row, text, TABLE_ROW_COLOURS);
}

::testing::AssertionResult bottom_border_at(const Screen& screen, int row) {
    return row_shows(screen, row, BOTTOM_BORDER, FRAME_LINE_COLOURS);
}

::testing::AssertionResult pause_line_at(const Screen& screen, int row) {
    return row_shows(screen, row, PAUSE_LINE,
                     {{1, 28, WHITE}, {29, 49, BLINKING_LIGHT_RED}, {50, 80, WHITE}});
}

::testing::AssertionResult enter_prompt_at(const Screen& screen, int row) {
    return row_shows(screen, row, ENTER_PROMPT, {{1, 80, BLINKING_LIGHT_GREEN}});
}

Condition paused_below(std::string entry_row_text) {
    return [entry_row_text = std::move(entry_row_text)](const Screen& screen) {
        return screen.row_text(23) == entry_row_text && screen.row_text(24) == PAUSE_LINE;
    };
}

Condition enter_prompt_on(int row) {
    return [row](const Screen& screen) {
        if (screen.row_text(row - 1) != BOTTOM_BORDER || screen.row_text(row) != ENTER_PROMPT)
            return false;
        for (int below = row + 1; below <= screen.rows(); ++below)
            if (screen.row_text(below) != padded("")) return false;
        return true;
    };
}

std::string field(int length, std::string_view twelve_bytes) {
    if (twelve_bytes.size() != 12) throw std::invalid_argument("a field holds 12 text bytes");
    return static_cast<char>(length) + std::string(twelve_bytes);
}

std::string field(std::string_view text) {
    if (text.size() > 12) throw std::invalid_argument("a field holds at most 12 bytes of text");
    return field(static_cast<int>(text.size()),
                 std::string(text) + std::string(12 - text.size(), '\0'));
}

std::string record(const std::string& base, const std::string& czech, const std::string& past,
                   const std::string& participle) {
    return base + czech + past + participle;
}

std::string numbered_records(int count) {
    std::string bytes;
    for (int k = 1; k <= count; ++k) {
        const std::string n = std::to_string(k);
        bytes += record(field("b" + n), field("c" + n), field("p" + n), field("q" + n));
    }
    return bytes;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace morvex::e2e
