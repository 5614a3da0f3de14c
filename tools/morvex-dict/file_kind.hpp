// Whether a file is a dictionary, a text file, or neither, so that a command given the wrong one
// says so plainly instead of reading bytes it cannot make sense of.
#pragma once

#include <cstddef>
#include <string_view>

#include "dictionary/file/verb_entry.hpp"

namespace morvex::dict {

// What the records of a file given as a dictionary look like.
struct DictionaryShape {
    std::size_t records = 0;
    std::size_t remainder = 0;   // bytes after the last whole record
    std::size_t bad_records = 0; // records with a length byte above 12
    // The first length byte above 12: its entry (from 1, 0 for none), form and value.
    std::size_t bad_entry = 0;
    VerbForm bad_form = VerbForm::base_form;
    unsigned bad_length = 0;

    bool lengths_fit() const { return bad_records == 0; }
};

DictionaryShape dictionary_shape(std::string_view bytes);

// Text as editors and spreadsheets write it: a byte order mark, or line ends and letters with
// hardly a control byte among them. A dictionary's length bytes and zero padding are control
// bytes.
bool looks_like_text(std::string_view bytes);

// A file of whole records, or with a remainder, whose length bytes all fit and that is no text.
bool looks_like_dictionary(std::string_view bytes);

} // namespace morvex::dict
