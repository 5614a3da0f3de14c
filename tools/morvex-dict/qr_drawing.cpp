// libqrencode's modules in two segments, drawn in explicit colours: black on white, or on the
// bright white of terminals that have one.
#include "morvex-dict/qr_drawing.hpp"

#include "wordlist/link_codec.hpp"
#include "wordlist/messages.hpp"

namespace morvex::dict {

// The tool is the word-list layer's command line.
using namespace wordlist;

namespace {

// In modules, on each of the four sides. The size and the drawing both count with it, so the two
// stay in step.
constexpr int QUIET_ZONE = 4;
// A terminal that knows no bright colours (100-107) keeps the white before it.
constexpr std::string_view DARK_ON_LIGHT = "\x1b[30;47;107m";
constexpr std::string_view DARK = "\x1b[40m";
constexpr std::string_view LIGHT = "\x1b[47;107m";
constexpr std::string_view OWN_COLOURS = "\x1b[0m";

struct InputFree {
    void operator()(QRinput* input) const { QRinput_free(input); }
};

// Places outside the code are light. The quiet zone, and the row below the last one in half
// blocks, therefore need no case of their own. Bit 0 of a module's byte is its colour; libqrencode
// uses the other bits for the module's role.
bool dark(const QRcode& code, int x, int y) {
    if (x < 0 || y < 0 || x >= code.width || y >= code.width) return false;
    return (code.data[y * code.width + x] & 1) != 0;
}

// The glyphs paint the dark halves in the line's black foreground; what they leave open shows its
// light background.
std::string_view half_block(bool upper_dark, bool lower_dark) {
    if (upper_dark && lower_dark) return "\u2588";
    if (upper_dark) return "\u2580";
    if (lower_dark) return "\u2584";
    return " ";
}

// One line covers rows y and y + 1. A code's side is odd, so the lower half of the last line lies
// past the drawing and comes out light.
std::string half_block_line(const QRcode& code, int y, int to) {
    std::string line(DARK_ON_LIGHT);
    for (int x = -QUIET_ZONE; x < to; ++x)
        line += half_block(dark(code, x, y), dark(code, x, y + 1));
    return line;
}

std::string spaces_line(const QRcode& code, int y, int to) {
    std::string line;
    bool was_dark = true;
    for (int x = -QUIET_ZONE; x < to; ++x) {
        const bool is_dark = dark(code, x, y);
        // A colour is written only where it changes, and always at the first cell, because the
        // line before ended by resetting the colours.
        if (x == -QUIET_ZONE || is_dark != was_dark) line += is_dark ? DARK : LIGHT;
        // A terminal cell is about twice as tall as it is wide, so two make a roughly square
        // module.
        line += "  ";
        was_dark = is_dark;
    }
    return line;
}

// The segments as the link's codec splits it; a link without data, all of it in byte mode.
QRinput* segments(std::string_view link) {
    // Version 0 lets libqrencode take the smallest version that holds the data.
    QRinput* input = QRinput_new2(0, QR_ECLEVEL_M);
    if (input == nullptr) return nullptr;
    const std::size_t data = link_data_offset(link);
    const auto* bytes = reinterpret_cast<const unsigned char*>(link.data());
    // Append returns non-zero on failure, for instance when the second part has a character
    // outside the alphanumeric set. That part is skipped when the link ends at the offset. The
    // input is still a raw pointer here, so a failure must free it.
    if (QRinput_append(input, QR_MODE_8, static_cast<int>(data), bytes) != 0 ||
        (data < link.size() &&
         QRinput_append(input, QR_MODE_AN, static_cast<int>(link.size() - data), bytes + data) !=
             0)) {
        QRinput_free(input);
        return nullptr;
    }
    return input;
}

} // namespace

void QrCodeFree::operator()(QRcode* code) const {
    QRcode_free(code);
}

std::variant<QrCode, QrError> qr_code(std::string_view link, int max_version) {
    const std::unique_ptr<QRinput, InputFree> input(segments(link));
    QrCode code(input ? QRcode_encodeInput(input.get()) : nullptr);
    // A null code, which is also what a failed input leads to, and a code above the limit end in
    // the same refusal.
    if (!code || code->version > max_version)
        return QrError{fill(tr("the link of {1} characters makes a QR code larger than version "
                               "{2}, which no phone reads across a classroom: split the list, or "
                               "hand over the link alone"),
                            {std::to_string(link.size()), std::to_string(max_version)})};
    return code;
}

std::optional<std::string> classroom_warning(const QRcode& code, std::size_t link_chars) {
    // The limit itself passes: version 10 gives no warning, version 11 does.
    if (code.version <= CLASSROOM_QR_VERSION) return std::nullopt;
    return fill(tr("the link of {1} characters makes a QR code of version {2}, larger than the "
                   "{3} a phone reads from the back rows of a classroom: they may not read it; "
                   "split the list for a smaller code"),
                {std::to_string(link_chars), std::to_string(code.version),
                 std::to_string(CLASSROOM_QR_VERSION)});
}

// Version 10 is 57 modules wide, 65 with the quiet zone: 65 columns by 33 rows in half blocks, the
// odd row rounded up, or 130 by 65 in spaces.
QrSize drawing_size(const QRcode& code, QrCells cells) {
    const int side = code.width + 2 * QUIET_ZONE;
    if (cells == QrCells::half_blocks) return {side, (side + 1) / 2};
    return {2 * side, side};
}

std::string qr_drawing(const QRcode& code, QrCells cells) {
    std::string text;
    const int to = code.width + QUIET_ZONE;
    const int step = cells == QrCells::half_blocks ? 2 : 1;
    for (int y = -QUIET_ZONE; y < to; y += step) {
        text +=
            cells == QrCells::half_blocks ? half_block_line(code, y, to) : spaces_line(code, y, to);
        // The reset comes before the line end, so that the light background does not run on to the
        // terminal's right edge.
        text.append(OWN_COLOURS) += '\n';
    }
    return text;
}

} // namespace morvex::dict
