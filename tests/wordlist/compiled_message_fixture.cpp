// One call of tr or tr_n as the browser edition compiles it, its message looked up in the Czech
// catalogue then: the test names the call, MESSAGE, and whether the build takes it.
#include "wordlist/messages.hpp"

namespace morvex::wordlist {

std::string compiled_message() {
    return MESSAGE;
}

} // namespace morvex::wordlist
