// Seam through which units that arrive later can add inputs of the access rules. The
// DAC limit availability and the values of the set-up wizard pages are read directly by
// AccessApply::gatherInputs; a source added here runs after those reads and may only
// fill inputs its own unit owns. No source fakes a device value.
#pragma once

#include "console/access_rules.h"

#include <functional>

namespace AccessSeams {

using InputSource = std::function<void(AccessInputs&)>;

// Adds a source that fills the inputs its unit owns; sources run in the order added,
// after the inputs taken from the program state and the windows.
void addInputSource(InputSource source);
void clearInputSources();
void fillInputs(AccessInputs& in);

} // namespace AccessSeams
