// The four verb forms with their colours and drill columns, and the 52-byte dictionary record.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/pc_colour.hpp"

namespace morvex {

// The forms in record order.
enum class VerbForm : std::uint8_t { base_form, czech_form, past_simple, past_participle };

inline constexpr std::array<VerbForm, 4> VERB_FORMS = {
    VerbForm::base_form, VerbForm::czech_form, VerbForm::past_simple, VerbForm::past_participle};

inline constexpr std::array<std::uint8_t, 4> FORM_COLOURS = {LIGHT_BLUE, LIGHT_CYAN, CYAN,
                                                             LIGHT_MAGENTA};
inline constexpr std::array<int, 4> FORM_GRID_COLUMNS = {8, 24, 40, 56};

constexpr std::size_t form_index(VerbForm form) {
    return static_cast<std::size_t>(form);
}
constexpr std::uint8_t form_colour(VerbForm form) {
    return FORM_COLOURS[form_index(form)];
}
constexpr int form_grid_column(VerbForm form) {
    return FORM_GRID_COLUMNS[form_index(form)];
}

// A dictionary of more than 65535 records counts as 65535 entries.
inline constexpr std::uint32_t MAX_ENTRIES = 65535;

inline constexpr std::size_t FIELD_TEXT_SIZE = 12;
inline constexpr std::size_t FIELD_SIZE = 1 + FIELD_TEXT_SIZE;
inline constexpr std::size_t ENTRY_SIZE = 4 * FIELD_SIZE;

// One record exactly as stored: per form a length byte and 12 text bytes.
struct VerbEntry {
    std::array<std::uint8_t, ENTRY_SIZE> bytes{};

    // The form's text. A length byte above 12 reads as 12, so no text is taken from outside its
    // field.
    std::string_view field(VerbForm form) const {
        const std::size_t start = form_index(form) * FIELD_SIZE;
        const std::size_t length = bytes[start] < FIELD_TEXT_SIZE ? bytes[start] : FIELD_TEXT_SIZE;
        return {reinterpret_cast<const char*>(bytes.data() + start + 1), length};
    }

    // Stores the first 12 bytes of the text; the bytes behind it keep what the field held.
    void store_field(VerbForm form, std::string_view text) {
        const std::size_t start = form_index(form) * FIELD_SIZE;
        const std::size_t length = text.size() < FIELD_TEXT_SIZE ? text.size() : FIELD_TEXT_SIZE;
        bytes[start] = static_cast<std::uint8_t>(length);
        for (std::size_t i = 0; i < length; ++i)
            bytes[start + 1 + i] = static_cast<std::uint8_t>(text[i]);
    }
};

static_assert(sizeof(VerbEntry) == ENTRY_SIZE);

} // namespace morvex
