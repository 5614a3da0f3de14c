// Turns the bytes a terminal sends into PC keys: characters in CP852, or 0 and a scan code.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_backend.hpp"

namespace morvex {

namespace scan_code {
inline constexpr std::uint8_t F1 = 59; // F1 to F10 are 59 to 68
inline constexpr std::uint8_t HOME = 71;
inline constexpr std::uint8_t UP = 72;
inline constexpr std::uint8_t PAGE_UP = 73;
inline constexpr std::uint8_t LEFT = 75;
inline constexpr std::uint8_t RIGHT = 77;
inline constexpr std::uint8_t END = 79;
inline constexpr std::uint8_t DOWN = 80;
inline constexpr std::uint8_t PAGE_DOWN = 81;
inline constexpr std::uint8_t INSERT = 82;
inline constexpr std::uint8_t DELETE = 83;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
} // namespace scan_code

// The terminal's answer to a cursor position request (CSI 6n): CSI row ; column R.
struct CursorReport {
    int row = 1;
    int column = 1;
    bool operator==(const CursorReport&) const = default;
};

struct DecodedKey {
    // Ctrl+C and Ctrl+Z reach the program as bytes in raw mode; they end or suspend the run.
    enum Kind { key, interrupt, suspend } kind = key;
    PcKey pc_key{};
    bool operator==(const DecodedKey& other) const {
        return kind == other.kind && pc_key.character == other.pc_key.character &&
               pc_key.scan_code == other.pc_key.scan_code;
    }
};

// Knows the escape sequences of ECMA-48 terminals (xterm, VTE, the Linux console, tmux, rxvt).
// Unknown sequences, mouse reports, pasted-text markers and terminal replies are swallowed whole;
// characters that code page 852 lacks and bytes that are not UTF-8 are dropped.
class KeyDecoder {
  public:
    // The terminal sends an 8-bit character set: each byte from 0x80 is the CP852 byte of the
    // table, or nothing where it is -1. Without it the decoder reads UTF-8.
    void use_single_byte(const std::array<std::int16_t, 256>& table) { single_byte_ = table; }
    void feed(std::string_view bytes, std::vector<DecodedKey>& keys);
    // Nothing more came within the escape delay: a pending Esc is the Esc key, a cut sequence is
    // dropped.
    void timeout(std::vector<DecodedKey>& keys);
    // A sequence or a character is incomplete, so the next bytes decide what it is.
    bool pending() const { return state_ != State::ground || !utf8_.empty(); }
    // The colour of the terminal's last answer to a cursor colour query (OSC 12 ; ?), once.
    std::optional<std::string> take_cursor_colour();
    // The terminal answered for palette entry 88 (OSC 4 ; 88 ; ?), which only a palette of 256
    // colours has; true once.
    bool take_palette_of_256();
    // The next `count` sequences shaped as a cursor position report are taken as the answers to
    // as many requests; any other is a key (Shift+F3 is CSI 1 ; 2 R).
    void await_cursor_reports(int count) { reports_awaited_ += count; }
    int cursor_reports_awaited() const { return reports_awaited_; }
    // The answers, in the order the terminal gave them, each once.
    std::optional<CursorReport> take_cursor_report();

  private:
    enum class State { ground, escape, csi, csi_linux, ss3, string, string_escape, mouse };

    void ground(unsigned char byte, std::vector<DecodedKey>& keys);
    void utf8_byte(unsigned char byte, std::vector<DecodedKey>& keys);
    void finish_csi(unsigned char final_byte, std::vector<DecodedKey>& keys);
    void finish_string();

    State state_ = State::ground;
    std::string parameters_;
    std::string utf8_;
    std::optional<std::array<std::int16_t, 256>> single_byte_;
    std::string string_; // an OSC string's text, while it is read
    std::optional<std::string> cursor_colour_;
    bool palette_of_256_ = false;
    int reports_awaited_ = 0;
    std::deque<CursorReport> cursor_reports_;
    int mouse_bytes_left_ = 0;
    bool after_carriage_return_ = false;
};

} // namespace morvex
