// Entries typed into one reused record buffer, and records cut from dictionary bytes.
#include <gtest/gtest.h>

#include "console/cp852.hpp"
#include "wordlist/dictionary_records.hpp"

namespace morvex::wordlist {
namespace {

TsvEntry entry(std::string_view base, std::string_view czech, std::string_view past,
               std::string_view participle) {
    return {0, {std::string(base), std::string(czech), std::string(past), std::string(participle)}};
}

// Takes ints because a byte such as 0xA1 in a braced list of char would be a narrowing error where
// char is signed. Zero bytes are kept, as the string is built byte by byte.
std::string field_bytes(std::initializer_list<int> bytes) {
    std::string field;
    for (int byte : bytes) field += static_cast<char>(byte);
    return field;
}

// A field is 13 bytes, a length and then the characters, and storing a word overwrites only as
// many as it has. "go" over "understand" gives 2, g, o and then "derstand" from before, so the
// bytes depend on the order of the entries.
TEST(DictionaryRecords, AShorterFormKeepsWhatTheLongerOneLeftBehindIt) {
    VerbEntry buffer;
    const std::string bytes =
        encode_entries({entry("understand", "rozumět"_cp852, "understood", "understood"),
                        entry("go", "jít"_cp852, "went", "gone")},
                       buffer);
    ASSERT_EQ(bytes.size(), 2 * ENTRY_SIZE);
    const std::string second = bytes.substr(ENTRY_SIZE);
    const std::string expected =
        field_bytes({2, 'g', 'o', 'd', 'e', 'r', 's', 't', 'a', 'n', 'd', 0, 0}) +
        field_bytes({3, 'j', 0xA1, 't', 'u', 'm', 0xD8, 't', 0, 0, 0, 0, 0}) +
        field_bytes({4, 'w', 'e', 'n', 't', 'r', 's', 't', 'o', 'o', 'd', 0, 0}) +
        field_bytes({4, 'g', 'o', 'n', 'e', 'r', 's', 't', 'o', 'o', 'd', 0, 0});
    EXPECT_EQ(second, expected);
    // The buffer ends equal to the last record written, leftovers included, ready for the next
    // entry to be typed over.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(buffer.bytes.data()), ENTRY_SIZE),
              second);
}

TEST(DictionaryRecords, TheFirstEntryStartsFromTheBufferItIsGiven) {
    VerbEntry buffer;
    buffer.store_field(VerbForm::base_form, "withstand");
    const std::string bytes = encode_entries({entry("be", "", "", "")}, buffer);
    EXPECT_EQ(bytes.substr(0, FIELD_SIZE),
              field_bytes({2, 'b', 'e', 't', 'h', 's', 't', 'a', 'n', 'd', 0, 0, 0}));
    // Empty forms write no characters and a length of 0, so these three fields stay as zero as the
    // new buffer was.
    EXPECT_EQ(bytes.substr(FIELD_SIZE), std::string(3 * FIELD_SIZE, '\0'));
}

TEST(DictionaryRecords, ARemainderIsNoRecord) {
    VerbEntry buffer;
    const std::string two = encode_entries(
        {entry("go", "jít"_cp852, "went", "gone"), entry("be", "být"_cp852, "was", "been")},
        buffer);
    // A record is four fields of 13 bytes, 52 in all. These 120 bytes hold two records and 16
    // bytes over, which are dropped; the 51 bytes below fall one short of a single record.
    const std::string bytes = two + std::string(16, 'x');
    const std::vector<VerbEntry> records = whole_records(bytes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].field(VerbForm::past_participle), "been");
    EXPECT_TRUE(whole_records(std::string(51, 'x')).empty());
}

TEST(DictionaryRecords, AfterAListingTheBufferHoldsTheLastWholeRecord) {
    VerbEntry buffer;
    const std::string two = encode_entries(
        {entry("go", "jít"_cp852, "went", "gone"), entry("be", "být"_cp852, "was", "been")},
        buffer);
    // The listing has to leave the same buffer as typing the entries did, or the next entry would
    // pick up other leftovers.
    EXPECT_EQ(buffer_after_listing(two + std::string(16, 'x')).bytes, buffer.bytes);
    // With no whole record the buffer is a new one, and nothing of the 16 stray bytes gets into
    // it.
    EXPECT_EQ(buffer_after_listing(std::string(16, 'x')).bytes, VerbEntry{}.bytes);
    EXPECT_EQ(buffer_after_listing("").bytes, VerbEntry{}.bytes);
}

} // namespace
} // namespace morvex::wordlist
