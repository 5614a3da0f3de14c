// The title banner drawn over the menu and every drill question.
#pragma once

namespace morvex {

// Clears the screen and draws rows 1 to 10; leaves the cursor at column 1 of row 11 in white.
void TitleBanner();

} // namespace morvex
