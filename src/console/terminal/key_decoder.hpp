// Turns the bytes a terminal sends into PC keys: characters in CP852, or 0 and a scan code.
#pragma once

#include <cstdint>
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
    void feed(std::string_view bytes, std::vector<DecodedKey>& keys);
    // Nothing more came within the escape delay: a pending Esc is the Esc key, a cut sequence is
    // dropped.
    void timeout(std::vector<DecodedKey>& keys);
    // A sequence or a character is incomplete, so the next bytes decide what it is.
    bool pending() const { return state_ != State::ground || !utf8_.empty(); }

  private:
    enum class State { ground, escape, csi, csi_linux, ss3, string, string_escape, mouse };

    void ground(unsigned char byte, std::vector<DecodedKey>& keys);
    void utf8_byte(unsigned char byte, std::vector<DecodedKey>& keys);
    void finish_csi(unsigned char final_byte, std::vector<DecodedKey>& keys);

    State state_ = State::ground;
    std::string parameters_;
    std::string utf8_;
    int mouse_bytes_left_ = 0;
    bool after_carriage_return_ = false;
};

} // namespace morvex
