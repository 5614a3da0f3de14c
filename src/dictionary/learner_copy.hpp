// The learner's own copy of the installed starter dictionary, which the default name opens where
// the working directory holds no dictionary of that name.
#pragma once

#include <string>

namespace morvex {

// Where the default name leads and what it may copy there; every path is in the file system's
// own spelling.
struct DefaultDictionaryPlaces {
    // The starter dictionary of an installed morvex; empty, or a path where no file is, when the
    // program runs from a build tree.
    std::string installed_starter;
    // XDG_DATA_HOME and HOME as the environment has them; null where unset.
    const char* data_home = nullptr;
    const char* home = nullptr;
};

// $XDG_DATA_HOME/morvex/TuLo.slv, or ~/.local/share/morvex/TuLo.slv where XDG_DATA_HOME is unset,
// empty or not absolute; empty when HOME gives no absolute directory either.
std::string learner_copy_path(const char* data_home, const char* home);

// The file that an existing dictionary opened by the default name is: TuLo.slv in the working
// directory whenever the file system finds anything of that name there, or where there is no
// installed starter; otherwise the learner's copy, made from the installed starter first when
// it is not there yet. When the copy cannot be made, TuLo.slv, whose opening then fails as it
// would have without the copy.
std::string default_dictionary_to_open(const DefaultDictionaryPlaces& places);

// The installed starter this program reads its copies from: set once by the program's entry, and
// empty until then, as in every test that does not set it.
void set_installed_starter(std::string path);
const std::string& installed_starter();

} // namespace morvex
