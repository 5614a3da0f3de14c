// Dictionary entries made from UTF-8 texts, the bytes a file of them holds, and such files
// written and read back.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/file/verb_entry.hpp"

namespace morvex::testing {

// The four forms of a verb in record order, as UTF-8.
using Forms = std::array<std::string, 4>;

// CP852 bytes of a UTF-8 test text.
std::string cp852(std::string_view utf8);

// A record from UTF-8 texts, each cut to its first 12 bytes.
VerbEntry make_entry(std::string_view base, std::string_view czech, std::string_view past,
                     std::string_view participle);
VerbEntry make_entry(const Forms& forms);
// Entry k of a numbered dictionary holds "bk", "ck", "pk" and "qk".
VerbEntry numbered_entry(int k);
std::vector<VerbEntry> numbered_entries(int count);
inline const std::vector<VerbEntry> NO_ENTRIES;
// The 52 bytes of records one after the other, as a dictionary file holds them.
std::string record_bytes(const std::vector<VerbEntry>& entries);

void write_file(const std::filesystem::path& file, std::string_view bytes);
std::string file_bytes(const std::filesystem::path& file);

// Writes the entries as the dictionary `name`.slv in the directory and returns the name to type
// for it: its path without ".slv".
std::string write_dictionary(const std::filesystem::path& directory, std::string_view name,
                             const std::vector<VerbEntry>& entries);
std::string write_dictionary(const std::filesystem::path& directory, std::string_view name,
                             const std::vector<Forms>& entries);

} // namespace morvex::testing
