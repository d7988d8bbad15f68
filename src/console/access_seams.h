// Seam through which the access rules read the inputs owned by units that arrive later:
// the DAC limit availability (General::GetDacLimitAvailable) and the values of the
// set-up wizard pages (DSModule::CheckData_SliCfg_Param_84, GetData_OptCfg_Param(81)
// and (85), CheckData_TCfg_Param_82). Until a source fills them they keep the values of
// a fresh start (not available, nothing selected, not valid); no source fakes a device
// value. When such a unit lands, AccessApply::gatherInputs calls it directly instead.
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
