// mkdtemp and a recursive removal.
#include "scratch_directory.hpp"

#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace morvex::e2e {

// Creates a uniquely named directory under the system's temporary directory and removes it with
// its contents when the object goes.
ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvex-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory from " + pattern);
    // mkdtemp has written the chosen name over the X's in pattern.
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // Taking the error code keeps remove_all from throwing filesystem errors out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace morvex::e2e
