// The renderer's bytes read as a terminal reads them: each control sequence parsed whole and held
// against the shapes the renderer gives it, each character against code page 852's glyphs.
#include "fuzz/terminal_output_check.hpp"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex::fuzzing {

namespace {

using Parameters = std::vector<int>;

struct Terminal {
    const TerminalCapabilities& capabilities;
    int columns;
    int rows;
};

bool within(int value, int lowest, int highest) {
    return value >= lowest && value <= highest;
}

// Digits without a leading zero, as the renderer writes its numbers.
std::optional<int> number_of(std::string_view digits) {
    if (digits.empty() || digits.size() > 6 || (digits[0] == '0' && digits.size() > 1))
        return std::nullopt;
    int value = 0;
    for (const char digit : digits) {
        if (!within(digit, '0', '9')) return std::nullopt;
        value = value * 10 + (digit - '0');
    }
    return value;
}

// A CSI's parameters, none where it has no parameter bytes. A private marker (?, >, =, <), a
// colon or an empty parameter is no shape of the renderer's.
std::optional<Parameters> parameters_of(std::string_view text) {
    Parameters numbers;
    if (text.empty()) return numbers;
    for (;;) {
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::optional<int> number = number_of(text.substr(0, end));
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        if (end == text.size()) return numbers;
        text.remove_prefix(end + 1);
    }
}

// At most as many numbers as limits, each from 1 to its own.
bool places(const Parameters& parameters, std::initializer_list<int> limits) {
    if (parameters.size() > limits.size()) return false;
    const int* limit = limits.begin();
    for (const int value : parameters)
        if (!within(value, 1, *limit++)) return false;
    return true;
}

// Whether the parameters from `at` on start with `shape`; -1 in it stands for any colour channel
// or palette entry.
bool follows(const Parameters& parameters, std::size_t at, std::initializer_list<int> shape) {
    if (parameters.size() - at < shape.size()) return false;
    for (const int wanted : shape) {
        const int value = parameters[at++];
        if (wanted < 0 ? !within(value, 0, 255) : value != wanted) return false;
    }
    return true;
}

// How many parameters from `at` on make one attribute the encoding sends, 0 where none does. The
// background is only ever the PC's black.
std::size_t attribute_length(const Parameters& parameters, std::size_t at,
                             const TerminalCapabilities& capabilities) {
    const int first = parameters[at];
    if (first == 5 || first == 25) return capabilities.blink ? 1 : 0;
    const bool base = within(first, 30, 37);
    const bool bold = first == 1 || first == 22;
    switch (capabilities.encoding()) {
    case ColourEncoding::direct:
        return follows(parameters, at, {38, 2, -1, -1, -1}) ||
                       follows(parameters, at, {48, 2, 0, 0, 0})
                   ? 5
                   : 0;
    case ColourEncoding::palette:
    case ColourEncoding::cube88:
        return follows(parameters, at, {38, 5, -1}) || follows(parameters, at, {48, 5, 16}) ? 3 : 0;
    case ColourEncoding::sixteen:
        return base || within(first, 90, 97) || first == 40 ? 1 : 0;
    case ColourEncoding::eight:
        return base || bold || first == 40 ? 1 : 0;
    case ColourEncoding::none:
        return bold || first == 40 ? 1 : 0;
    }
    return 0;
}

bool is_colour_change(const Parameters& parameters, const TerminalCapabilities& capabilities) {
    if (parameters.empty()) return false;
    std::size_t at = parameters[0] == 0 ? 1 : 0;
    while (at < parameters.size()) {
        const std::size_t length = attribute_length(parameters, at, capabilities);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

bool is_expected(char final_byte, const Parameters& parameters, const Terminal& terminal) {
    switch (final_byte) {
    case 'H':
        return places(parameters, {terminal.rows, terminal.columns});
    case 'C':
    case 'D':
    case 'G':
        return places(parameters, {terminal.columns});
    case 'J':
        return parameters == Parameters{2};
    case 'm':
        return is_colour_change(parameters, terminal.capabilities);
    default:
        return false;
    }
}

// The length of the renderer's sequence that the bytes start with (at an ESC), 0 where they
// start none: ECMA-48's CSI, parameter bytes and a final byte, with no intermediate byte.
std::size_t sequence_length(std::string_view bytes, const Terminal& terminal) {
    if (bytes.size() < 2 || bytes[1] != '[') return 0;
    std::size_t end = 2;
    while (end < bytes.size() && within(bytes[end], 0x30, 0x3F)) ++end;
    if (end == bytes.size() || !within(bytes[end], 0x40, 0x7E)) return 0;
    const std::optional<Parameters> parameters = parameters_of(bytes.substr(2, end - 2));
    return parameters && is_expected(bytes[end], *parameters, terminal) ? end + 1 : 0;
}

// The length of the character the bytes start with, 0 where it is no glyph of code page 852: a
// control character, DEL, a C1 control or a byte of broken UTF-8.
std::size_t glyph_length(std::string_view bytes) {
    // Code page 852's glyphs are all in the Basic Multilingual Plane: a bit for each character of
    // it.
    static const std::bitset<0x10000> glyphs = [] {
        std::bitset<0x10000> all;
        for (const char32_t glyph : CP852_GLYPHS) all.set(glyph);
        return all;
    }();
    char32_t code = 0;
    const std::size_t used = decode_utf8_char(bytes, code);
    return used != 0 && code < glyphs.size() && glyphs.test(code) ? used : 0;
}

std::string shown(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes.substr(0, 24)) {
        const auto value = static_cast<unsigned char>(byte);
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
        text += value > 0x20 && value < 0x7F ? std::string(1, byte) : std::string(escaped);
    }
    return text;
}

} // namespace

std::optional<std::string> unexpected_output(std::string_view bytes,
                                             const TerminalCapabilities& capabilities, int columns,
                                             int rows) {
    const Terminal terminal{capabilities, columns, rows};
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view rest = bytes.substr(at);
        std::size_t length = 1;
        if (rest[0] == '\x1b')
            length = sequence_length(rest, terminal);
        else if (rest[0] != '\r' && rest[0] != '\n')
            length = glyph_length(rest);
        if (length == 0)
            return "unexpected bytes at offset " + std::to_string(at) + ": " + shown(rest);
        at += length;
    }
    return std::nullopt;
}

} // namespace morvex::fuzzing
