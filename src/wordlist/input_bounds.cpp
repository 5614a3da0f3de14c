// Line ends found byte by byte, or code unit by code unit in UTF-16, across the pieces of a read.
#include "wordlist/input_bounds.hpp"

#include "wordlist/messages.hpp"

namespace morvex::wordlist {

namespace {

// Measures a word list while it is read and stops at the first bound it passes. Bytes are added to
// the total a piece at a time, then joined into units of one or two bytes that move the line count
// and line length on. A half-read unit, an open line or a carriage return carries over between
// calls, so pieces must come in order. The overrun recorded here is what the message is later
// built from.
constexpr char32_t LINE_FEED = U'\n';
constexpr char32_t CARRIAGE_RETURN = U'\r';

} // namespace

TextMeasure::TextMeasure(const TextBounds& bounds, std::optional<Encoding> forced)
    : bounds_(bounds), forced_(forced) {
    // A plain utf16 leaves the unit size at 0, so the first two bytes still decide the byte order.
    if (forced == Encoding::utf16le || forced == Encoding::utf16be) {
        unit_bytes_ = 2;
        big_endian_ = forced == Encoding::utf16be;
    } else if (forced && forced != Encoding::utf16) {
        unit_bytes_ = 1;
    }
}

bool TextMeasure::take(std::string_view piece) {
    if (overrun_.bound != Overrun::Bound::none) return false;
    bytes_ += piece.size();
    // Checked before the loop, so a piece that breaks the total is not scanned.
    if (bytes_ > bounds_.bytes) return past(Overrun::Bound::bytes);
    for (const char byte : piece)
        if (!take_byte(static_cast<unsigned char>(byte))) return false;
    return true;
}

bool TextMeasure::take_byte(unsigned char byte) {
    if (unit_bytes_ == 0) {
        held_ += static_cast<char>(byte);
        if (held_.size() < 2) return true;
        // The byte order marks the decoding takes, or one the user's "utf-16" leaves it to.
        const bool little = held_ == "\xFF\xFE", big = held_ == "\xFE\xFF";
        unit_bytes_ = little || big || forced_ == Encoding::utf16 ? 2 : 1;
        big_endian_ = big;
        std::string head;
        // Emptied before the replay, because two-byte units use the same buffer for their first
        // half.
        head.swap(held_);
        for (const char first : head)
            if (!take_byte(static_cast<unsigned char>(first))) return false;
        return true;
    }
    if (unit_bytes_ == 1) return take_unit(byte, 1);
    if (held_.empty()) {
        held_ += static_cast<char>(byte);
        return true;
    }
    const auto first = static_cast<unsigned char>(held_[0]);
    held_.clear();
    // Little-endian 0A 01 gives 0x010A, which is no line feed.
    return take_unit(big_endian_ ? char32_t(first) << 8 | byte : char32_t(byte) << 8 | first, 2);
}

bool TextMeasure::take_unit(char32_t code, std::size_t size) {
    // The line feed of a CR LF ends the line its carriage return ended.
    if (code == LINE_FEED && after_carriage_return_) {
        // Cleared so that in CR LF LF the second line feed counts as a blank line.
        after_carriage_return_ = false;
        return true;
    }
    after_carriage_return_ = code == CARRIAGE_RETURN;
    // A line counts from its first unit, even if that is its line end: "a\n" is one line, "a\nb"
    // two.
    if (!in_line_) {
        in_line_ = true;
        if (++lines_ > bounds_.lines) return past(Overrun::Bound::lines);
    }
    if (code == LINE_FEED || code == CARRIAGE_RETURN) {
        in_line_ = false;
        line_bytes_ = 0;
        return true;
    }
    line_bytes_ += size;
    // A line of exactly the bound passes.
    if (line_bytes_ > bounds_.line_bytes) {
        overrun_.line = lines_;
        return past(Overrun::Bound::line_bytes);
    }
    return true;
}

bool TextMeasure::past(Overrun::Bound bound) {
    overrun_.bound = bound;
    return false;
}

std::string word_list_overrun(std::string_view label, const Overrun& overrun,
                              const TextBounds& bounds) {
    switch (overrun.bound) {
    case Overrun::Bound::bytes:
        return fill(tr("{1}: longer than {2} bytes, and a word list is at most {2} bytes long"),
                    {label, std::to_string(bounds.bytes)});
    case Overrun::Bound::lines:
        return fill(tr("{1}: more than {2} lines, and a word list is at most {2} lines long: {3} "
                       "entries and as many lines again of headers, comments and blank lines"),
                    {label, std::to_string(bounds.lines), std::to_string(MAX_ENTRIES)});
    case Overrun::Bound::line_bytes:
        return fill(tr("{1}:{2}: the line is longer than {3} bytes, and a word list's line is at "
                       "most {3} bytes long"),
                    {label, std::to_string(overrun.line), std::to_string(bounds.line_bytes)});
    case Overrun::Bound::none:
        break;
    }
    return std::string(label);
}

} // namespace morvex::wordlist
