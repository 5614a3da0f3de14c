// The numbered places of a message filled in, and the quotes around a shown text.
#include "wordlist/messages.hpp"

namespace morvex::wordlist {

// One pass over the pattern: an inserted value is not scanned again, so braces inside it stay as
// they are. A place is a single digit, 1 to 9; one without a value is copied literally.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool place = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
                           pattern[i + 1] <= '9' && pattern[i + 2] == '}';
        const std::size_t k = place ? static_cast<std::size_t>(pattern[i + 1] - '1') : 0;
        if (place && k < values.size()) {
            text += *(values.begin() + k);
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string hex(unsigned long value, std::size_t digits) {
    std::string text;
    // Prepends the lowest digit each round, then pads with zeros: 10 with two digits gives "A",
    // then "0A".
    for (; value != 0 || text.size() < digits; value >>= 4)
        text.insert(0, 1, "0123456789ABCDEF"[value & 0xF]);
    return text;
}

std::string quoted(std::string_view text) {
    return fill(tr("\"{1}\""), {text});
}

} // namespace morvex::wordlist
