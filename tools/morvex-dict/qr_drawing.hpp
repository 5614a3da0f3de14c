// A link as a QR code drawn in the terminal: the address in the code's byte mode, the link's data
// in its alphanumeric mode, dark modules on light ones in colours of their own, so that the code
// reads the same on a light profile as on a dark one.
#pragma once

#include <memory>
#include <optional>
#include <qrencode.h>
#include <string>
#include <string_view>
#include <variant>

namespace morvex::dict {

// A phone's camera at the back of a classroom reads a projected code up to this version: beyond
// it a module falls under 2.5 of the camera's pixels, where decoding starts failing.
inline constexpr int CLASSROOM_QR_VERSION = 10;
// Beyond this version no phone reads a projected code: it is not drawn.
inline constexpr int MAX_QR_VERSION = 20;

struct QrError {
    std::string message;
};

struct QrCodeFree {
    void operator()(QRcode* code) const;
};
using QrCode = std::unique_ptr<QRcode, QrCodeFree>;

// The link's code at error correction level M, or why it is not drawn: longer than any version up
// to `max_version` holds.
std::variant<QrCode, QrError> qr_code(std::string_view link, int max_version = MAX_QR_VERSION);

// The warning for a code larger than the back rows read, or nothing.
std::optional<std::string> classroom_warning(const QRcode& code, std::size_t link_chars);

// How the code is drawn: two rows of modules a character cell in Unicode half blocks, or, where
// the terminal's character set has none, a module two cells of spaces wide.
enum class QrCells { half_blocks, spaces };

struct QrSize {
    int columns = 0;
    int rows = 0;
};

QrSize drawing_size(const QRcode& code, QrCells cells);

// The code with its quiet zone of four modules, a line a row of cells, each ending in the
// terminal's own colours again.
std::string qr_drawing(const QRcode& code, QrCells cells);

} // namespace morvex::dict
