// The listing screen: a dictionary asked for by name and shown whole as a framed table.
#pragma once

namespace morvex {

// Returns with the dictionary still open and positioned behind its last entry.
void DictionaryListing();

} // namespace morvex
