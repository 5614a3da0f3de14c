// Records from UTF-8 texts, and dictionary files as plain record bytes.
#include "dictionary_entries.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "console/utf8.hpp"

namespace morvex::testing {

// Turns UTF-8 test texts into CP852 records and carries whole dictionary files to and from disk as
// plain bytes. Each text passes through the CP852 conversion on its way into a VerbEntry field,
// and the entries' bytes are then joined without header or separator and written in one go. Text
// that can't be converted and files that can't be opened throw, so a broken setup doesn't pass for
// a test result.
std::string cp852(std::string_view utf8) {
    std::string bytes;
    if (!utf8_to_cp852(utf8, bytes)) throw std::invalid_argument("text has no CP852 form");
    return bytes;
}

VerbEntry make_entry(std::string_view base, std::string_view czech, std::string_view past,
                     std::string_view participle) {
    VerbEntry entry;
    entry.store_field(VerbForm::base_form, cp852(base));
    entry.store_field(VerbForm::czech_form, cp852(czech));
    entry.store_field(VerbForm::past_simple, cp852(past));
    entry.store_field(VerbForm::past_participle, cp852(participle));
    return entry;
}

VerbEntry make_entry(const Forms& forms) {
    return make_entry(forms[0], forms[1], forms[2], forms[3]);
}

// Entry 12 holds "b12", "c12", "p12" and "q12", so a field read back tells both its entry and its
// form.
VerbEntry numbered_entry(int k) {
    const std::string n = std::to_string(k);
    return make_entry("b" + n, "c" + n, "p" + n, "q" + n);
}

// Numbers start at 1 while the vector starts at 0: entries[0] is "b1". A count of zero or less
// gives no entries.
std::vector<VerbEntry> numbered_entries(int count) {
    std::vector<VerbEntry> entries;
    for (int k = 1; k <= count; ++k) entries.push_back(numbered_entry(k));
    return entries;
}

std::string record_bytes(const std::vector<VerbEntry>& entries) {
    std::string bytes;
    for (const VerbEntry& entry : entries) bytes.append(entry.bytes.begin(), entry.bytes.end());
    return bytes;
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string write_dictionary(const std::filesystem::path& directory, std::string_view name,
                             const std::vector<VerbEntry>& entries) {
    const std::filesystem::path typed = directory / name;
    // The suffix is appended rather than set as the extension, so a name with a dot stays whole:
    // "a.b" becomes "a.b.slv".
    write_file(typed.string() + ".slv", record_bytes(entries));
    return typed.string();
}

std::string write_dictionary(const std::filesystem::path& directory, std::string_view name,
                             const std::vector<Forms>& entries) {
    std::vector<VerbEntry> records;
    for (const Forms& forms : entries) records.push_back(make_entry(forms));
    return write_dictionary(directory, name, records);
}

} // namespace morvex::testing
