// The state machine from terminal bytes to PC keys.
#include "console/terminal/key_decoder.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/cp852.hpp"
#include "console/utf8.hpp"

namespace morvex {

namespace {

constexpr unsigned char ESC = 0x1B;
// Parameter bytes past this count are dropped, yet the sequence is still consumed up to its final
// byte, so none of it turns into typed characters.
constexpr std::size_t PARAMETER_LIMIT = 32;
constexpr std::size_t STRING_LIMIT = 64;

void character(std::vector<DecodedKey>& keys, std::uint8_t code) {
    keys.push_back(DecodedKey{DecodedKey::key, PcKey{code, 0}});
}

// A character code of 0 marks the key as one known by its scan code; character() does the opposite
// and leaves the scan code 0.
void two_code(std::vector<DecodedKey>& keys, std::uint8_t scan) {
    keys.push_back(DecodedKey{DecodedKey::key, PcKey{0, scan}});
}

// The scan code of "ESC [ n ~", or 0 for a number no PC key has.
std::uint8_t tilde_key(int number) {
    switch (number) {
    case 1:
    case 7:
        return scan_code::HOME;
    case 2:
        return scan_code::INSERT;
    case 3:
        return scan_code::DELETE;
    case 4:
    case 8:
        return scan_code::END;
    case 5:
        return scan_code::PAGE_UP;
    case 6:
        return scan_code::PAGE_DOWN;
    case 23:
        return scan_code::F11;
    case 24:
        return scan_code::F12;
    default:
        break;
    }
    // The numbering skips 16, hence two offsets: 15 gives F1 + 4, which is F5, and 17 gives F1 +
    // 5, which is F6. This needs the scan codes of F1 to F10 to be consecutive; F11 and F12 have
    // cases of their own.
    if (number >= 11 && number <= 15) return static_cast<std::uint8_t>(scan_code::F1 + number - 11);
    if (number >= 17 && number <= 21) return static_cast<std::uint8_t>(scan_code::F1 + number - 12);
    return 0;
}

// The scan code of a final letter shared by "ESC [" and "ESC O" forms, or 0.
std::uint8_t letter_key(unsigned char final_byte) {
    switch (final_byte) {
    case 'A':
        return scan_code::UP;
    case 'B':
        return scan_code::DOWN;
    case 'C':
        return scan_code::RIGHT;
    case 'D':
        return scan_code::LEFT;
    case 'H':
        return scan_code::HOME;
    case 'F':
        return scan_code::END;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return static_cast<std::uint8_t>(scan_code::F1 + final_byte - 'P');
    default:
        return 0;
    }
}

} // namespace

// Takes one byte at a time and keeps its state between calls, so a sequence split over two reads
// decodes like a whole one. Keys are appended; what the vector already holds stays.
void KeyDecoder::feed(std::string_view bytes, std::vector<DecodedKey>& keys) {
    for (const char signed_byte : bytes) {
        const auto byte = static_cast<unsigned char>(signed_byte);
        switch (state_) {
        case State::ground:
            ground(byte, keys);
            break;
        case State::escape:
            // Ground is the fallback set before the byte is looked at: when it opens no sequence,
            // the ESC counts as a key and the byte is decoded on its own. ESC a gives two keys,
            // while a second ESC gives one key and waits in the escape state again.
            state_ = State::ground;
            parameters_.clear();
            if (byte == '[') {
                state_ = State::csi;
            } else if (byte == 'O') {
                state_ = State::ss3;
            } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
                state_ = State::string;
                // An OSC's text is kept, for the colour answers; the others are skipped.
                string_.clear();
                // The bracket also serves as the mark for keeping: the string state appends only
                // to a string that is not empty.
                if (byte == ']') string_ += ']';
            } else {
                character(keys, ESC);
                ground(byte, keys);
            }
            break;
        case State::csi:
            // Must come before the test for final bytes, since '[' lies in their range too.
            if (byte == '[' && parameters_.empty()) {
                state_ = State::csi_linux;
            } else if (byte >= 0x20 && byte <= 0x3F) {
                if (parameters_.size() < PARAMETER_LIMIT) parameters_ += static_cast<char>(byte);
            } else if (byte >= 0x40 && byte <= 0x7E) {
                // Set before the call, because finish_csi may move on to the mouse state.
                state_ = State::ground;
                finish_csi(byte, keys);
            } else {
                // A byte that cannot belong to the sequence ends it without a key and is then
                // decoded afresh, so an ESC here starts a new sequence.
                state_ = State::ground;
                ground(byte, keys);
            }
            break;
        case State::csi_linux: // the Linux console's F1 to F5: ESC [ [ A to E
            state_ = State::ground;
            if (byte >= 'A' && byte <= 'E')
                two_code(keys, static_cast<std::uint8_t>(scan_code::F1 + byte - 'A'));
            break;
        case State::ss3:
            if (byte >= '0' && byte <= '9') break; // a modifier, as in ESC O 5 P
            state_ = State::ground;
            if (byte == 'M')
                character(keys, 13); // Enter on the keypad
            else if (const std::uint8_t scan = letter_key(byte); scan != 0)
                two_code(keys, scan);
            break;
        case State::string:
            if (byte == 0x07) {
                state_ = State::ground;
                finish_string();
            } else if (byte == ESC) {
                state_ = State::string_escape;
            } else if (!string_.empty() && string_.size() < STRING_LIMIT) {
                string_ += static_cast<char>(byte);
            }
            break;
        case State::string_escape:
            state_ = byte == '\\' ? State::ground : State::string;
            if (state_ == State::ground) finish_string();
            break;
        case State::mouse:
            // The bytes of the report are counted and not looked at, as their values could pass
            // for keys or for an ESC.
            if (--mouse_bytes_left_ == 0) state_ = State::ground;
            break;
        }
    }
}

void KeyDecoder::ground(unsigned char byte, std::vector<DecodedKey>& keys) {
    // Read before it is overwritten, so it tells of the previous byte: CR LF gives one Enter, CR
    // LF LF gives two.
    const bool after_carriage_return = after_carriage_return_;
    after_carriage_return_ = byte == 0x0D;
    // With a single-byte table set, a high byte is a whole character and never reaches the UTF-8
    // buffer. Table entries below 0x20 give no key.
    if (byte >= 0x80 && single_byte_) {
        if (const int cp852 = (*single_byte_)[byte]; cp852 >= 0x20)
            character(keys, static_cast<std::uint8_t>(cp852));
        return;
    }
    // An ASCII byte goes this way too while a character is unfinished, so that utf8_byte can drop
    // the cut one.
    if (byte >= 0x80 || !utf8_.empty()) {
        utf8_byte(byte, keys);
        return;
    }
    switch (byte) {
    case ESC:
        state_ = State::escape;
        break;
    // Ctrl+C and Ctrl+Z arrive as plain bytes and leave as kinds of their own, with an empty key.
    case 0x03:
        keys.push_back(DecodedKey{DecodedKey::interrupt, {}});
        break;
    case 0x1A:
        keys.push_back(DecodedKey{DecodedKey::suspend, {}});
        break;
    case 0x7F:
    case 0x08:
        character(keys, 8);
        break;
    case 0x0A: // Ctrl+J, and pasted lines; the line feed of a CR LF pair is not a second Enter
        if (!after_carriage_return) character(keys, 13);
        break;
    case 0x0D:
        character(keys, 13);
        break;
    case 0x00: // Ctrl+Space: a character 0 would pose as a two-code key
        break;
    default:
        character(keys, byte);
    }
}

// Gathers one character over several calls. The buffer is cleared before ground is called again,
// so the two functions cannot go on calling each other.
void KeyDecoder::utf8_byte(unsigned char byte, std::vector<DecodedKey>& keys) {
    if (!utf8_.empty() && (byte & 0xC0) != 0x80) {
        utf8_.clear(); // a cut character: drop it and take this byte afresh
        ground(byte, keys);
        return;
    }
    utf8_ += static_cast<char>(byte);
    const auto lead = static_cast<unsigned char>(utf8_[0]);
    if (lead < 0xC2 || lead > 0xF4) { // no valid character starts with this byte
        utf8_.clear();
        return;
    }
    // The lead byte alone fixes the length: 0xC5 means two bytes, 0xE2 three, 0xF0 four.
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (utf8_.size() < length) return;
    char32_t code = 0;
    const bool valid = decode_utf8_char(utf8_, code) == length;
    utf8_.clear();
    if (!valid) return;
    // A character that code page 852 lacks is dropped without a key.
    if (const int cp852 = cp852_from_unicode(code); cp852 >= 0)
        character(keys, static_cast<std::uint8_t>(cp852));
}

void KeyDecoder::finish_csi(unsigned char final_byte, std::vector<DecodedKey>& keys) {
    if (final_byte == 'M' && parameters_.empty()) { // an X10 mouse report: three bytes follow
        state_ = State::mouse;
        mouse_bytes_left_ = 3;
        return;
    }
    const bool plain = parameters_.find_first_not_of("0123456789;") == std::string::npos;
    if (!plain) return; // private replies and SGR mouse reports
    // The letter R ends both a cursor report and F3. Only while a report is awaited is "12;40"
    // read as row 12, column 40; without two positive numbers it falls through to the key.
    if (final_byte == 'R' && reports_awaited_ > 0) {
        int row = 0;
        int column = 0;
        if (std::sscanf(parameters_.c_str(), "%d;%d", &row, &column) == 2 && row > 0 &&
            column > 0) {
            --reports_awaited_;
            cursor_reports_.push_back({row, column});
            return;
        }
    }
    if (final_byte == '~') {
        // atoi stops at the semicolon, so a modifier is ignored: "3;5" gives Delete. Empty
        // parameters give 0 and thus no key.
        if (const std::uint8_t scan = tilde_key(std::atoi(parameters_.c_str())); scan != 0)
            two_code(keys, scan);
        return;
    }
    if (const std::uint8_t scan = letter_key(final_byte); scan != 0) two_code(keys, scan);
}

// Only a colour as terminals write it (rgb:hhhh/hhhh/hhhh, #hhhhhh or a name) is kept: it goes
// back to the terminal as the program ends.
void KeyDecoder::finish_string() {
    // Entries count from 0, so an answer about entry 88 shows a palette of more than 88 colours.
    constexpr std::string_view ENTRY_88 = "]4;88;";
    if (string_.compare(0, ENTRY_88.size(), ENTRY_88) == 0) palette_of_256_ = true;
    constexpr std::string_view ANSWER = "]12;";
    // The answer must hold more than its prefix. From "]12;#ff0000" the part "#ff0000" is kept;
    // one character outside the set rejects the whole colour, and an earlier one stays.
    if (string_.size() > ANSWER.size() && string_.compare(0, ANSWER.size(), ANSWER) == 0) {
        const std::string colour = string_.substr(ANSWER.size());
        if (colour.find_first_not_of(
                "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                "#:/") == std::string::npos)
            cursor_colour_ = colour;
    }
    string_.clear();
}

bool KeyDecoder::take_palette_of_256() {
    return std::exchange(palette_of_256_, false);
}

std::optional<std::string> KeyDecoder::take_cursor_colour() {
    // The swap leaves the member empty, so each colour is handed out once.
    std::optional<std::string> colour;
    colour.swap(cursor_colour_);
    return colour;
}

// Reports come out oldest first, in the order the terminal sent them.
std::optional<CursorReport> KeyDecoder::take_cursor_report() {
    if (cursor_reports_.empty()) return std::nullopt;
    const CursorReport report = cursor_reports_.front();
    cursor_reports_.pop_front();
    return report;
}

// An ESC with nothing after it may be the key or the start of a sequence; here it is settled as
// the key. Other unfinished sequences and a half-read character are dropped without one.
void KeyDecoder::timeout(std::vector<DecodedKey>& keys) {
    if (state_ == State::escape) character(keys, ESC);
    state_ = State::ground;
    parameters_.clear();
    utf8_.clear();
}

} // namespace morvex
