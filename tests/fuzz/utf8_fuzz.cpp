// Fuzzes UTF-8 to CP852: arbitrary bytes never crash it, and whatever converts converts back to
// the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string cp852;
    if (morvex::utf8_to_cp852(input, cp852)) {
        bool printable = true;
        for (unsigned char byte : cp852) printable = printable && byte >= 0x20 && byte != 0x7F;
        if (printable && morvex::cp852_to_utf8(cp852) != input) std::abort();
        if (cp852.size() > size) std::abort();
    }
    return 0;
}
