// The windows that hold configuration fields outside the main window (the wizard
// pages, the digital outputs window, the curve editor, the versions window, the
// position trend window) are
// loaded hidden at start-up, before the lists are filled and the access rules first
// run, so that their list boxes are registered and their controls get the rules.
#pragma once

namespace ConfigWindows {
// Creates every one of them that does not exist yet; each stays hidden.
void LoadHidden();
} // namespace ConfigWindows
