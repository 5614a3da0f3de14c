// How the inflation of a raw deflate stream ended, whoever inflated it: zlib for morvex-dict, the
// browser's DecompressionStream for the page.
#pragma once

namespace morvex::wordlist {

// At the stream's last block, with every byte of it used; stopped by the taker; or at a stream
// that is damaged, cut short or followed by anything.
enum class Inflation { whole, stopped, damaged };

} // namespace morvex::wordlist
