// libqrencode's modules folded into half blocks: the upper and lower module of a character cell.
#include "morvex-dict/qr_drawing.hpp"

#include <memory>
#include <qrencode.h>

#include "wordlist/messages.hpp"

namespace morvex::dict {

// The tool is the word-list layer's command line.
using namespace wordlist;

namespace {

constexpr int QUIET_ZONE = 4;

struct CodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

bool dark(const QRcode& code, int x, int y) {
    if (x < 0 || y < 0 || x >= code.width || y >= code.width) return false;
    return (code.data[y * code.width + x] & 1) != 0;
}

std::string cell(bool upper_light, bool lower_light) {
    if (upper_light && lower_light) return "\u2588";
    if (upper_light) return "\u2580";
    if (lower_light) return "\u2584";
    return " ";
}

std::string drawing(const QRcode& code) {
    std::string text;
    const int from = -QUIET_ZONE, to = code.width + QUIET_ZONE;
    for (int y = from; y < to; y += 2) {
        for (int x = from; x < to; ++x)
            text += cell(!dark(code, x, y), y + 1 < to && !dark(code, x, y + 1));
        text += '\n';
    }
    return text;
}

} // namespace

std::variant<std::string, QrError> qr_drawing(std::string_view link) {
    const std::string text(link);
    const std::unique_ptr<QRcode, CodeFree> code(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M));
    if (!code || code->version > MAX_CLASSROOM_QR_VERSION)
        return QrError{
            fill(tr("the link of {1} characters makes a QR code larger than version "
                    "{2}, which a phone reads across a classroom: split the list, or "
                    "hand over the link alone"),
                 {std::to_string(link.size()), std::to_string(MAX_CLASSROOM_QR_VERSION)})};
    return drawing(*code);
}

} // namespace morvex::dict
