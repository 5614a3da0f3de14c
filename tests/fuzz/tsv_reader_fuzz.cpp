// Fuzzes morvex-dict's reader of word lists. The first byte chooses how the rest is read: as its
// content shows, or with an encoding, separator, HTML reading or first row forced. Every entry it
// takes fits a record and can be typed; no message holds a character that would act on the
// terminal it is printed on or hide a part of itself; the records written from the entries read
// back as the same entries; and so do the entries written in every encoding and with every
// separator and line end the reader takes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <optional>
#include <string>
#include <string_view>

#include "console/utf8.hpp"
#include "wordlist/dictionary_records.hpp"
#include "wordlist/tsv_text.hpp"

using morvex::wordlist::Encoding;
using morvex::wordlist::ReadOptions;
using morvex::wordlist::TsvContent;
using morvex::wordlist::TsvEntry;

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

bool is_hiding(char32_t code) {
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
           code == 0x200E || code == 0x200F;
}

// Valid UTF-8 without C0 or C1 control characters, DEL or the marks that reorder text.
bool is_safe_to_print(std::string_view text) {
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t used = morvex::decode_utf8_char(text, code);
        if (used == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F) || is_hiding(code))
            return false;
        text.remove_prefix(used);
    }
    return true;
}

ReadOptions options_of(std::uint8_t choice) {
    static constexpr std::array<std::optional<Encoding>, 8> ENCODINGS = {
        std::nullopt,      Encoding::utf8,        Encoding::utf16,     Encoding::utf16le,
        Encoding::utf16be, Encoding::windows1250, Encoding::iso8859_2, std::nullopt};
    static constexpr std::array<std::optional<char32_t>, 4> SEPARATORS = {std::nullopt, U'\t', U';',
                                                                          U','};
    ReadOptions options;
    options.encoding = ENCODINGS[choice & 7];
    options.separator = SEPARATORS[choice >> 3 & 3];
    if ((choice >> 5 & 3) == 1) options.html = true;
    if ((choice >> 5 & 3) == 2) options.html = false;
    if (choice >> 7 != 0) options.header = false;
    return options;
}

void check_content(const TsvContent& content, std::size_t size) {
    const std::size_t line_limit = content.line_count != 0 ? content.line_count : size + 1;
    std::size_t previous = 0;
    for (const TsvEntry& entry : content.entries) {
        require(entry.line > previous && entry.line <= line_limit);
        previous = entry.line;
        for (const std::string& form : entry.forms) {
            require(form.size() <= morvex::FIELD_TEXT_SIZE);
            // No control byte, and neither the no-break space nor the soft hyphen code page
            // 852 has: no learner types them.
            for (const char byte : form) {
                const auto value = static_cast<unsigned char>(byte);
                require(value >= 0x20 && value != 0x7F && value != 0xFF && value != 0xF0);
            }
        }
    }
    for (const auto* list : {&content.problems, &content.notes})
        for (const auto& message : *list) {
            require(message.line <= line_limit);
            require(!message.message.empty() && is_safe_to_print(message.message));
        }
}

std::array<std::string, 4> forms_of(const TsvEntry& entry) {
    return entry.forms;
}

void require_same_entries(const TsvContent& again, const TsvContent& content) {
    require(again.problems.empty() && again.entries.size() == content.entries.size());
    for (std::size_t i = 0; i < again.entries.size(); ++i)
        require(forms_of(again.entries[i]) == forms_of(content.entries[i]));
}

// Written as a dictionary and exported again, the entries come back unchanged and unblamed.
void check_round_trip(const TsvContent& content) {
    morvex::VerbEntry buffer;
    const std::string bytes = morvex::wordlist::encode_entries(content.entries, buffer);
    require(bytes.size() == content.entries.size() * morvex::ENTRY_SIZE);
    const std::string exported = morvex::wordlist::tsv_text(morvex::wordlist::whole_records(bytes));
    require_same_entries(morvex::wordlist::read_tsv(exported), content);
}

std::string quoted_field(const std::string& cp852) {
    std::string field(1, '"');
    for (const char c : morvex::cp852_to_utf8(cp852)) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

// The entries as a spreadsheet writes them, every field quoted.
std::string spreadsheet_text(const TsvContent& content, char separator, std::string_view end) {
    std::string text;
    for (const TsvEntry& entry : content.entries) {
        for (std::size_t k = 0; k < entry.forms.size(); ++k)
            text += (k == 0 ? "" : std::string(1, separator)) + quoted_field(entry.forms[k]);
        text += end;
    }
    return text;
}

std::optional<std::string> encoded(const std::string& utf8, const char* encoding) {
    const iconv_t converter = iconv_open(encoding, "UTF-8");
    require(converter != reinterpret_cast<iconv_t>(-1));
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* put = out.data();
    std::size_t out_left = out.size();
    const bool done = iconv(converter, &in, &in_left, &put, &out_left) != static_cast<size_t>(-1);
    iconv_close(converter);
    if (!done) return std::nullopt;
    out.resize(out.size() - out_left);
    return out;
}

// The entries in each separator, line end and encoding read back as themselves: the separator
// and the UTF encodings found by the reader, the code pages named to it.
void check_other_formats(const TsvContent& content) {
    if (content.entries.size() > 64) return;
    ReadOptions as_found;
    as_found.header = false;
    for (const char separator : {'\t', ';', ','})
        for (const std::string_view end : {"\n", "\r\n", "\r"})
            require_same_entries(
                morvex::wordlist::read_tsv(spreadsheet_text(content, separator, end), as_found),
                content);

    const std::string text = spreadsheet_text(content, '\t', "\r\n");
    for (const auto& [bom, encoding] :
         {std::pair{"\xEF\xBB\xBF", "UTF-8"}, std::pair{"\xFF\xFE", "UTF-16LE"},
          std::pair{"\xFE\xFF", "UTF-16BE"}}) {
        const std::optional<std::string> bytes = encoded(text, encoding);
        require(bytes.has_value());
        require_same_entries(morvex::wordlist::read_tsv(bom + *bytes, as_found), content);
    }
    for (const auto& [encoding, name] : {std::pair{Encoding::windows1250, "WINDOWS-1250"},
                                         std::pair{Encoding::iso8859_2, "ISO-8859-2"}}) {
        // Code page 852 has characters neither code page has.
        const std::optional<std::string> bytes = encoded(text, name);
        if (!bytes) continue;
        ReadOptions named = as_found;
        named.encoding = encoding;
        require_same_entries(morvex::wordlist::read_tsv(*bytes, named), content);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const ReadOptions options = options_of(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const TsvContent content = morvex::wordlist::read_tsv(text, options);
    check_content(content, text.size());
    check_round_trip(content);
    check_other_formats(content);
    return 0;
}
