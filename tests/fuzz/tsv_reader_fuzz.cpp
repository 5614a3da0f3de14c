// Fuzzes morvex-dict's TSV reader with arbitrary text: every entry it takes fits a record and can
// be typed, the records written from it read back as the same entries, and no message about a bad
// line holds a character that would act on the terminal it is printed on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/utf8.hpp"
#include "morvex-dict/dictionary_records.hpp"
#include "morvex-dict/tsv_text.hpp"

using morvex::dict::TsvContent;

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

// Valid UTF-8 without C0 or C1 control characters or DEL; a line feed is the message's own end.
bool is_safe_to_print(std::string_view text) {
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t used = morvex::decode_utf8_char(text, code);
        if (used == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;
        text.remove_prefix(used);
    }
    return true;
}

void check_entries(const TsvContent& content, std::size_t line_count) {
    for (const auto& entry : content.entries) {
        require(entry.line >= 1 && entry.line <= line_count);
        for (const std::string& form : entry.forms) {
            require(form.size() <= morvex::FIELD_TEXT_SIZE);
            for (const char byte : form)
                require(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F);
        }
    }
    for (const auto& problem : content.problems) {
        require(problem.line >= 1 && problem.line <= line_count);
        require(!problem.message.empty() && is_safe_to_print(problem.message));
    }
}

// Written as a dictionary and exported again, the entries come back unchanged and unblamed.
void check_round_trip(const TsvContent& content) {
    morvex::VerbEntry buffer;
    const std::string bytes = morvex::dict::encode_entries(content.entries, buffer);
    require(bytes.size() == content.entries.size() * morvex::ENTRY_SIZE);
    std::string exported;
    for (const morvex::VerbEntry& record : morvex::dict::whole_records(bytes))
        exported += morvex::dict::tsv_line(record);
    const TsvContent again = morvex::dict::read_tsv(exported);
    require(again.problems.empty() && again.entries.size() == content.entries.size());
    for (std::size_t i = 0; i < again.entries.size(); ++i)
        require(again.entries[i].forms == content.entries[i].forms);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t line_count = 1;
    for (const char byte : text) line_count += byte == '\n';
    const TsvContent content = morvex::dict::read_tsv(text);
    check_entries(content, line_count);
    check_round_trip(content);
    return 0;
}
