// The crash states around the journal itself: a block it still holds when the dictionary is
// emptied or replaced, the disk back under another device number, and journals someone left
// there that must never be applied.
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

#include "crash_state_fixture.hpp"
#include "support/dictionary_entries.hpp"

namespace morvex::testing {
namespace {

namespace fs = std::filesystem;

std::string corrected_ninth() {
    return records(1, 9) +
           record_bytes({make_entry("understand", "rozumět", "understood", "understood")}) +
           records(11, 2);
}

// An add's block is cleared without a sync of its own. The add lands at the place the emptied
// dictionary's first record takes, so that a block a cut brings back would fit there.
TEST_F(CrashStateTest, ACreateRightAfterAnAdd) {
    start_file("verbs.slv", "");
    const Outcome outcome = explore(scenario_of(
        "a create right after an add",
        {{MORVEX_CRASH_DRIVER, "adds", dictionary(), "1", "50", "create", dictionary(), "1", "1"}},
        [](const std::string&) {
            return std::vector<Version>{
                {"", ""}, {records(50, 1), "add:1"}, {"", "create:0"}, {records(1, 1), "create:1"}};
        }));
    EXPECT_EQ(outcome.failed, 0u);
}

// The new dictionary laid out under the inode of the one it replaced, once no name holds that:
// a file system may give the number again, and the block's identity of the file then matches.
void give_old_inode(DiskState& state, const std::string& name, Inode old) {
    const auto named = state.names.find(name);
    if (named == state.names.end() || named->second == old) return;
    for (const auto& [other, inode] : state.names)
        if (inode == old) return;
    state.bytes[old] = state.bytes[named->second];
    named->second = old;
}

TEST_F(CrashStateTest, AnImportAfterAnAddUnderTheOldInode) {
    start_file("verbs.slv", records(101, 5));
    write_word_list("new.tsv", tsv_of_numbered(1, 20));
    const Inode old = inode_of(dictionary());
    Scenario scenario =
        scenario_of("an import after an add, under the old inode",
                    {driver("adds", 1, 50), import_of("new.tsv")}, [](const std::string& last) {
                        return std::vector<Version>{{records(101, 5), ""},
                                                    {records(101, 5) + records(50, 1), "add:1"},
                                                    {last, "import"}};
                    });
    scenario.in_turn = true;
    scenario.reshape = [&](DiskState& state) { give_old_inode(state, dictionary(), old); };
    EXPECT_EQ(explore(scenario).failed, 0u);
}

// A USB stick, a loop device or a network disk may come back under another device number: a
// record torn in place or at the end is the same dictionary's, and is put back.
TEST_F(CrashStateTest, RecordsPutBackUnderAnotherDeviceNumber) {
    start_file("verbs.slv", records(1, 12));
    Scenario scenario = scenario_of(
        "a correction and an add opened under another device number",
        {{MORVEX_CRASH_DRIVER, "correct", dictionary(), "1", "9", "adds", dictionary(), "1", "13"}},
        [](const std::string&) {
            return std::vector<Version>{{records(1, 12), ""},
                                        {corrected_ninth(), "correct"},
                                        {corrected_ninth() + records(13, 1), "add:1"}};
        });
    scenario.opening_environment = device_shift_environment(1);
    EXPECT_EQ(explore(scenario).failed, 0u);
}

// The block's layout as any journal of this program keeps it: the record's offset at 24, the
// record at 32, and a CRC-32 of all before it at 84.
constexpr std::size_t OFFSET_AT = 24;
constexpr std::size_t CHECKSUM_AT = 84;
constexpr std::size_t BLOCK_SIZE = 88;
constexpr int PLANTED_RECORD = 77;

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string aimed_at(std::string block, std::uint64_t offset) {
    for (std::size_t i = 0; i < 8; ++i) block[OFFSET_AT + i] = static_cast<char>(offset >> 8 * i);
    const std::uint32_t crc = crc32(block.substr(0, CHECKSUM_AT));
    for (std::size_t i = 0; i < 4; ++i) block[CHECKSUM_AT + i] = static_cast<char>(crc >> 8 * i);
    return block;
}

// A whole block for this very dictionary, aimed where no record of it may be put, or left by
// someone else.
struct PlantedJournal {
    const char* name;
    const char* case_name;
    std::uint64_t offset;
    uid_t owner;
};

class PlantedJournalTest : public CrashStateTest,
                           public ::testing::WithParamInterface<PlantedJournal> {
  protected:
    // The block the program itself writes for an add of the planted record, with the dictionary
    // then given back its bytes: a block made for this file, its identity as the program reads it.
    std::string block_of_an_add() const {
        const std::string bytes = read_all(dictionary());
        const fs::path log = root() / "planting.log";
        EXPECT_EQ(
            wait_for(spawn(driver("adds", 1, PLANTED_RECORD), call_log_environment(log, "", true))),
            0);
        std::ofstream(dictionary(), std::ios::binary | std::ios::trunc) << bytes;
        for (const FileCall& call : file_calls(read_call_log(log)))
            if (call.kind == FileCall::Kind::write && call.inode == inode_of(journal()) &&
                call.bytes.size() == BLOCK_SIZE)
                return call.bytes;
        ADD_FAILURE() << "the add wrote no block into its journal";
        return {};
    }

    void plant(const PlantedJournal& planted) const {
        const std::string block = aimed_at(block_of_an_add(), planted.offset);
        std::ofstream(journal(), std::ios::binary | std::ios::trunc) << block;
        if (planted.owner != ::geteuid()) {
            ASSERT_EQ(::chown(journal().c_str(), planted.owner, planted.owner), 0);
        }
    }
};

// Nothing but the offset's check or the owner's stands between each block and the dictionary.
// Where the journal may not be used, the adds go in without it, as before journals, and an
// add a cut tore is the one tear allowed.
TEST_P(PlantedJournalTest, IsNeverApplied) {
    const PlantedJournal& planted = GetParam();
    if (planted.owner != ::geteuid() && ::geteuid() != 0)
        GTEST_SKIP() << "only root may give the journal to another user";
    start_file("verbs.slv", records(1, 9));
    plant(planted);
    Scenario scenario = scenario_of(planted.name, {driver("adds", 3, 10)}, [](const std::string&) {
        return std::vector<Version>{{records(1, 9), ""},
                                    {records(1, 10), "add:1"},
                                    {records(1, 11), "add:2"},
                                    {records(1, 12), "add:3"}};
    });
    scenario.torn_adds_allowed = planted.owner != ::geteuid();
    EXPECT_EQ(explore(scenario).failed, 0u);
}

constexpr uid_t NOBODY = 65534;

const PlantedJournal PLANTED[] = {
    {"a planted journal aimed between records", "BetweenRecords", 3 * ENTRY_SIZE + 7, ::geteuid()},
    {"a planted journal aimed 2^40 bytes out", "FarOut", std::uint64_t{1} << 40, ::geteuid()},
    {"a stranger's planted journal aimed at a record", "Stranger", 2 * ENTRY_SIZE, NOBODY}};

std::string case_name(const ::testing::TestParamInfo<PlantedJournal>& planted) {
    return planted.param.case_name;
}

INSTANTIATE_TEST_SUITE_P(Journals, PlantedJournalTest, ::testing::ValuesIn(PLANTED), case_name);

} // namespace
} // namespace morvex::testing
