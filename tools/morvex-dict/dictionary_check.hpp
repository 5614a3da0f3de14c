// What in a dictionary would trouble a learner: records the program cannot read as written, and
// forms that exact judging never accepts or that make two entries one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvex::dict {

// One message per finding, in file order, each naming its entry by number ("entry 3: ...");
// none for a clean dictionary.
std::vector<std::string> check_dictionary(std::string_view bytes);

} // namespace morvex::dict
