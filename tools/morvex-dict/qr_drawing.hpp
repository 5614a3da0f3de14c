// A link as a QR code drawn in the terminal, two rows of modules a line in Unicode half blocks.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace morvex::dict {

// A phone's camera reads a code up to this version from the back of a classroom when a
// projector shows it; larger ones need it held close.
inline constexpr int MAX_CLASSROOM_QR_VERSION = 20;

struct QrError {
    std::string message;
};

// The code at error correction level M, light modules drawn in the terminal's foreground
// colour around a quiet zone of four modules, for the light text on a dark background most
// terminals have; or why it is not drawn.
std::variant<std::string, QrError> qr_drawing(std::string_view link);

} // namespace morvex::dict
