// Enter alone where an existing dictionary is opened: the working directory's TuLo.slv, else the
// learner's copy of the installed starter, made on first use, else TuLo.slv as before; and the
// screens that open, add to and create dictionaries by that name.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "console/cp852.hpp"
#include "dictionary/add_verb_screen.hpp"
#include "dictionary/create_dictionary_screen.hpp"
#include "dictionary/dictionary_listing.hpp"
#include "dictionary/learner_copy.hpp"
#include "drill/drill_loop.hpp"
#include "run/run_state.hpp"
#include "support/drill_fixture.hpp"

namespace morvex::testing {
namespace {

namespace fs = std::filesystem;

// Checks which file an empty dictionary name leads to, using real files in a scratch tree. The
// first tests pass starter, data home and home straight to default_dictionary_to_open; the later
// ones go through the screens, steered by the environment and set_installed_starter. The three
// byte strings hold one, two and three records, so comparing a file's bytes tells whether it came
// from the starter, the working directory or an earlier learner's copy. Many checks use relative
// names, so work_in has to move into the right directory first.
const std::string STARTER = record_bytes({make_entry("go", "jít", "went", "gone")});
const std::string WORKING = record_bytes(numbered_entries(2));
const std::string LEARNERS = record_bytes(numbered_entries(3));

// An environment variable set for the test and put back afterwards.
class ScopedVariable {
  public:
    // Only the pointer to the name is kept, so the name must outlive the object; the callers pass
    // string literals. An empty optional as value unsets the variable.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string before set runs, because the text getenv points to may change once
        // the variable is set again.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    // An empty old_ means the variable was unset before, and it is unset again rather than left as
    // an empty string. Nested objects for one name unwind in reverse order, each restoring what it
    // found.
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

// Each test works in a directory of its own under the scratch directory, with HOME there and
// XDG_DATA_HOME unset, and an installed starter beside a pretended program; all of it is put back.
class LearnerCopyTest : public DrillTest {
  protected:
    // The mask is fixed so that the permission checks do not depend on the shell that runs the
    // tests: with 022, a file asked for with 0666 gets 0644.
    void SetUp() override {
        DrillTest::SetUp();
        previous_mask_ = ::umask(022);
        home_.emplace("HOME", (root() / "home").string());
        data_home_.emplace("XDG_DATA_HOME", std::nullopt);
    }
    void TearDown() override {
        ::umask(previous_mask_);
        // Reset by hand, as otherwise the variables would be put back only when the fixture is
        // destroyed, after the base class has been torn down.
        data_home_.reset();
        home_.reset();
        set_installed_starter("");
        DrillTest::TearDown();
    }

    fs::path root() const { return fs::path(directory()); }
    fs::path installed() const { return root() / "usr/share/morvex/TuLo.slv"; }
    fs::path home_copy() const { return root() / "home/.local/share/morvex/TuLo.slv"; }
    fs::path data_home_copy() const { return root() / "data/morvex/TuLo.slv"; }

    // Moves into a fresh working directory `name`, holding TuLo.slv or not.
    fs::path work_in(const std::string& name, bool with_dictionary) {
        const fs::path work = root() / name;
        fs::create_directories(work);
        fs::current_path(work);
        if (with_dictionary) write_file(work / "TuLo.slv", WORKING);
        return work;
    }
    void install_starter() {
        write_file(installed(), STARTER);
        set_installed_starter(installed().string());
    }
    // Hides the namespace's function of the same name, so the call inside must be qualified or it
    // would call itself. It adds the making of missing parent folders.
    static void write_file(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        morvex::testing::write_file(file, bytes);
    }
    static std::string bytes_of(const fs::path& file) { return morvex::testing::file_bytes(file); }
    // A missing folder gives an empty list. The order of a directory listing is unspecified, so
    // the tests compare only lists of one name.
    static std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> names;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        return names;
    }

  private:
    mode_t previous_mask_ = 0;
    // Optional, so that the variables change in SetUp and not already when the fixture is
    // constructed.
    std::optional<ScopedVariable> home_;
    std::optional<ScopedVariable> data_home_;
};

// The place a case expects. The loop below tests only for working_directory; which of the two
// copies is meant follows from data_home_set, so a new case must keep both in agreement.
enum class Opened { working_directory, data_home_copy, home_copy };

TEST_F(LearnerCopyTest, TheDefaultNameOpensTheFirstOfTheWorkingCopyTheLearnersCopyAndTheStarter) {
    const struct {
        const char* what;
        bool in_working_directory;
        bool learner_copy_there;
        bool starter_installed;
        bool data_home_set;
        Opened opened;
    } cases[] = {
        {"a TuLo.slv in the working directory wins", true, true, true, true,
         Opened::working_directory},
        {"it wins over a learner's copy yet to be made", true, false, true, false,
         Opened::working_directory},
        {"it is taken as before without an installed starter", true, false, false, true,
         Opened::working_directory},
        {"else the copy is made in XDG_DATA_HOME", false, false, true, true,
         Opened::data_home_copy},
        {"or in ~/.local/share without XDG_DATA_HOME", false, false, true, false,
         Opened::home_copy},
        {"a copy made before is the learner's, kept as it is", false, true, true, true,
         Opened::data_home_copy},
        {"in ~/.local/share too", false, true, true, false, Opened::home_copy},
        {"no installed starter, no copy: TuLo.slv as before", false, false, false, true,
         Opened::working_directory},
        {"no installed starter: a copy is not looked for", false, true, false, false,
         Opened::working_directory},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path work = work_in("work" + std::to_string(++number), c.in_working_directory);
        // Each case gets numbered folders of its own, so a copy made in one case cannot be found
        // by the next.
        const fs::path data_home = root() / ("data" + std::to_string(number));
        const fs::path home = root() / ("home" + std::to_string(number));
        // Worked out even where no copy is expected, so that its absence can be checked as well.
        const fs::path copy =
            c.data_home_set ? data_home / "morvex/TuLo.slv" : home / ".local/share/morvex/TuLo.slv";
        if (c.learner_copy_there) write_file(copy, LEARNERS);
        const fs::path starter = root() / ("usr" + std::to_string(number)) / "TuLo.slv";
        // The starter's path is handed over in every case; "not installed" here means that no file
        // exists at that path.
        if (c.starter_installed) write_file(starter, STARTER);
        const std::string data_home_text = data_home.string();
        const std::string home_text = home.string();

        const std::string opened = default_dictionary_to_open(
            {starter.string(), c.data_home_set ? data_home_text.c_str() : nullptr,
             home_text.c_str()});

        if (c.opened == Opened::working_directory) {
            EXPECT_EQ(opened, "TuLo.slv");
            // The copy's existence must be the same as before the call: one put there stays, and
            // where there was none, none appears.
            EXPECT_EQ(fs::exists(copy), c.learner_copy_there) << "no copy is made";
        } else {
            EXPECT_EQ(opened, copy.string());
            // An earlier copy must keep its three records; a fresh one must hold the starter's
            // single record.
            EXPECT_EQ(bytes_of(copy), c.learner_copy_there ? LEARNERS : STARTER);
        }
        if (c.in_working_directory) {
            EXPECT_EQ(bytes_of(work / "TuLo.slv"), WORKING);
        } else {
            EXPECT_FALSE(fs::exists(work / "TuLo.slv"))
                << "nothing is made in the working directory";
        }
        if (c.starter_installed) {
            EXPECT_EQ(bytes_of(starter), STARTER);
        }
    }
}

// The rows share one home, so the first makes the copy and the second finds it there. In the last
// row both paths are relative, which leaves no place for a copy, and the plain name comes back.
TEST_F(LearnerCopyTest, AnEmptyOrRelativeDataHomeIsPassedOverAndWithoutAHomeNoCopyIsMade) {
    install_starter();
    const std::string home = (root() / "home").string();
    const struct {
        const char* data_home;
        const char* home;
        std::string opened;
    } cases[] = {{"", home.c_str(), home_copy().string()},
                 {"data", home.c_str(), home_copy().string()},
                 {nullptr, nullptr, "TuLo.slv"},
                 {nullptr, "", "TuLo.slv"},
                 {"data", "home", "TuLo.slv"}};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "XDG_DATA_HOME " << (c.data_home ? c.data_home : "unset") << ", HOME "
                     << (c.home ? c.home : "unset"));
        work_in("work" + std::to_string(++number), false);
        EXPECT_EQ(default_dictionary_to_open({installed().string(), c.data_home, c.home}),
                  c.opened);
        EXPECT_FALSE(fs::exists("data")) << "nothing is made under a relative path";
    }
}

TEST_F(LearnerCopyTest, WhereTheCopyCannotBeMadeTheDefaultStaysTuLoAndNothingIsLeftBehind) {
    work_in("work", false);
    write_file(root() / "a-file", "not a directory");
    // Makes the folder exist beforehand with one known name in it, so that any leftover of a
    // failed copy would show in the listing.
    write_file(root() / "data/morvex/.keep", "");
    write_file(root() / "starter/TuLo.slv", STARTER);
    // A directory bearing the starter's name: the path exists, but cannot be read as a file.
    fs::create_directories(root() / "folder/TuLo.slv");
    const std::string starter = (root() / "starter/TuLo.slv").string();
    const std::string unreadable_starter = (root() / "folder/TuLo.slv").string();
    const std::string in_a_file = (root() / "a-file/data").string();
    const std::string data_home = (root() / "data").string();
    // One name of 240 bytes stays below the usual limit of 255 for a file name, so it is the
    // length of the whole path that rules this place out.
    const std::string long_home = root().string() + "/" + std::string(240, 'h');
    // The byte 0xff occurs in no valid UTF-8 text, so it stands for no character that could be
    // converted.
    const std::string unspellable_home = root().string() + "/\xff";
    const struct {
        const char* what;
        // A reference, so the strings above must live as long as the table.
        const std::string& starter;
        const char* data_home;
        const char* home;
    } cases[] = {
        {"a file where the data home's folder would be", starter, in_a_file.c_str(), nullptr},
        {"a starter that cannot be read (a directory)", unreadable_starter, data_home.c_str(),
         nullptr},
        {"a place longer than a dictionary path holds", starter, nullptr, long_home.c_str()},
        {"a place code page 852 cannot spell", starter, nullptr, unspellable_home.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(default_dictionary_to_open({c.starter, c.data_home, c.home}), "TuLo.slv");
    }
    EXPECT_EQ(names_in(root() / "data/morvex"), std::vector<std::string>{".keep"})
        << "no copy and no part of one";
    EXPECT_FALSE(fs::exists(long_home));
    EXPECT_FALSE(fs::exists(unspellable_home));
}

TEST_F(LearnerCopyTest, TheCopyIsTheLearnersFileInFoldersOfTheirOwn) {
    install_starter();
    work_in("work", false);
    const std::string data_home = (root() / "new/data").string();
    const fs::path copy = root() / "new/data/morvex/TuLo.slv";
    ASSERT_EQ(default_dictionary_to_open({installed().string(), data_home.c_str(), nullptr}),
              copy.string());
    struct stat status {};
    ASSERT_EQ(::stat(copy.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u) << "writable by the learner, as a new dictionary is";
    // All three folders are made by the call. Mode 0700 has to be asked for: 0777 under the mask
    // 022 would give 0755.
    for (const fs::path& folder : {root() / "new", root() / "new/data", copy.parent_path()}) {
        ASSERT_EQ(::stat(folder.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u) << folder;
    }
    EXPECT_EQ(names_in(copy.parent_path()), std::vector<std::string>{"TuLo.slv"});
}

// Through the screens: the path they open is the copy's, spelt in code page 852.
TEST_F(LearnerCopyTest, TheListingOfTheDefaultNameListsTheLearnersCopy) {
    install_starter();
    work_in("jiří", false);
    // Replaces the HOME set by the fixture until the test ends. The ř takes two bytes in UTF-8 but
    // one in code page 852, so an unconverted path would fail the comparison below.
    ScopedVariable home("HOME", (root() / "jiří").string());
    keys.type("\n\n");
    DictionaryListing();
    const fs::path copy = root() / "jiří/.local/share/morvex/TuLo.slv";
    // The typed name stays empty; only the path shows what was chosen.
    EXPECT_EQ(run.typed_name, "");
    EXPECT_EQ(run.dictionary_path, cp852(copy.string()));
    EXPECT_EQ(row_of(8), listing_row(1, make_entry("go", "jít", "went", "gone")));
    EXPECT_EQ(bytes_of(copy), STARTER);
    EXPECT_FALSE(fs::exists("TuLo.slv"));
}

TEST_F(LearnerCopyTest, AVerbAddedByTheDefaultNameLandsInTheCopyAndNotInTheStarter) {
    install_starter();
    work_in("work", false);
    // With both variables set the data home comes first, which is why no copy may appear under
    // HOME at the end.
    ScopedVariable data_home("XDG_DATA_HOME", (root() / "data").string());
    // The first newline is the empty name; the verb's four forms follow in the order of the
    // record.
    keys.type("\n\ntake\nbrát\ntook\ntaken\n\n");
    AddVerbScreen();
    EXPECT_EQ(bytes_of(data_home_copy()),
              STARTER + record_bytes({make_entry("take", "brát", "took", "taken")}));
    EXPECT_EQ(bytes_of(installed()), STARTER);
    EXPECT_FALSE(fs::exists("TuLo.slv"));
    EXPECT_FALSE(fs::exists(home_copy()));
}

TEST_F(LearnerCopyTest, ADrillByTheDefaultNameAsksFromTheCopy) {
    install_starter();
    work_in("work", false);
    enter_drill('b', DrillMode::base_form);
    keys.type("\n");
    // The copy holds a single verb, so there is one question to answer.
    answer_every_question({GO}, 1);
    DrillLoop();
    EXPECT_EQ(run.dictionary_path, home_copy().string());
    EXPECT_EQ(run.drill_score.correct_count, 1);
    EXPECT_EQ(bytes_of(home_copy()), STARTER);
}

// Creating does not follow the rule for opening: even with a starter installed, the empty name
// means the working directory and no learner's copy is made.
TEST_F(LearnerCopyTest, CreatingByTheDefaultNameMakesTuLoInTheWorkingDirectoryAsBefore) {
    install_starter();
    const fs::path work = work_in("work", false);
    keys.type("\n0\n\n");
    CreateDictionaryScreen();
    EXPECT_EQ(run.dictionary_path, "TuLo.slv");
    EXPECT_TRUE(fs::exists(work / "TuLo.slv"));
    EXPECT_FALSE(fs::exists(home_copy()));
}

TEST_F(LearnerCopyTest, WithoutACopyTheDefaultNameStopsWithError2AsBefore) {
    work_in("work", false);
    // The path names no file, so there is nothing to copy and the listing ends on the missing
    // TuLo.slv.
    set_installed_starter((root() / "nowhere/TuLo.slv").string());
    keys.type("\n");
    EXPECT_EQ(status_of(DictionaryListing), 2);
    EXPECT_EQ(run.dictionary_path, "TuLo.slv");
    EXPECT_FALSE(fs::exists(root() / "home/.local"));
}

} // namespace
} // namespace morvex::testing
