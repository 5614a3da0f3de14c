// The length bytes of every record counted, and the bytes of text told from those of records.
#include "morvex-dict/file_kind.hpp"

namespace morvex::dict {

DictionaryShape dictionary_shape(std::string_view bytes) {
    DictionaryShape shape;
    shape.records = bytes.size() / ENTRY_SIZE;
    shape.remainder = bytes.size() % ENTRY_SIZE;
    for (std::size_t k = 0; k < shape.records; ++k) {
        bool bad = false;
        for (VerbForm form : VERB_FORMS) {
            // Without the cast, a length byte such as 0xFF could turn negative where char is
            // signed and pass the limit.
            const auto length =
                static_cast<unsigned char>(bytes[k * ENTRY_SIZE + form_index(form) * FIELD_SIZE]);
            if (length <= FIELD_TEXT_SIZE) continue;
            if (shape.bad_entry == 0) {
                shape.bad_entry = k + 1;
                shape.bad_form = form;
                shape.bad_length = length;
            }
            bad = true;
        }
        // Adds 0 or 1, so a record with several bad lengths counts once.
        shape.bad_records += bad;
    }
    return shape;
}

bool looks_like_text(std::string_view bytes) {
    // The marks are tested before the loop because UTF-16 text usually holds zero bytes, which the
    // loop rejects.
    if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
        bytes.starts_with("\xFE\xFF"))
        return true;
    std::size_t controls = 0;
    bool line_end = false;
    for (unsigned char byte : bytes) {
        if (byte == '\n' || byte == '\r')
            line_end = true;
        else if (byte == 0)
            return false;
        else if (byte < 0x20 && byte != '\t')
            ++controls;
    }
    // At most one byte in a hundred may be a control: 2 in 200 bytes pass, 3 do not.
    return line_end && controls * 100 <= bytes.size();
}

bool looks_like_dictionary(std::string_view bytes) {
    // The size is tested because a file without a whole record has no bad lengths and would
    // otherwise fit.
    return bytes.size() >= ENTRY_SIZE && dictionary_shape(bytes).lengths_fit() &&
           !looks_like_text(bytes);
}

} // namespace morvex::dict
