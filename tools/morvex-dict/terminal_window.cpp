// The window's size from the terminal driver, the character set from the locale.
#include "morvex-dict/terminal_window.hpp"

#include <langinfo.h>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace morvex::dict {

std::optional<QrSize> output_window() {
    winsize size{};
    if (::isatty(STDOUT_FILENO) == 0 || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 ||
        size.ws_col == 0 || size.ws_row == 0)
        return std::nullopt;
    return QrSize{size.ws_col, size.ws_row};
}

QrCells locale_cells() {
    return std::string_view(::nl_langinfo(CODESET)) == "UTF-8" ? QrCells::half_blocks
                                                               : QrCells::spaces;
}

} // namespace morvex::dict
