// Copies the starter dictionary's records round and round into a file of the size asked for.
#include "bench_dictionary.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "dictionary/file/verb_entry.hpp"

namespace morvex::bench {

namespace {

std::string starter_records() {
    std::ifstream starter(STARTER_DICTIONARY, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(starter), std::istreambuf_iterator<char>()};
    // Whole-number division drops a partial record at the end: two and a half records of bytes
    // keep two.
    bytes.resize(bytes.size() / ENTRY_SIZE * ENTRY_SIZE);
    // A file that did not open gives no bytes, so it ends here like one shorter than a record.
    // Past this line the modulo in write_dictionary has a divisor of at least one.
    if (bytes.empty()) throw std::runtime_error("cannot read " STARTER_DICTIONARY);
    return bytes;
}

} // namespace

void write_dictionary(const std::filesystem::path& path, std::size_t count) {
    static const std::string records = starter_records();
    const std::size_t starter_count = records.size() / ENTRY_SIZE;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // With three starter records, entry 4 copies record 1.
    for (std::size_t entry = 0; entry < count; ++entry)
        file.write(records.data() + entry % starter_count * ENTRY_SIZE, ENTRY_SIZE);
    // A failed open or write stays in the stream's state, and flushing brings out errors still
    // hidden by the buffer.
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

} // namespace morvex::bench
