// Seams through which the access rules and the login reach units that arrive later.
// Each seam does nothing (or reports "nothing known") until its owner installs the real
// call; none of them fakes device data or a success. The owner replaces the hook, or
// the call site, when its unit lands:
//   SetServiceModeList   -> DSModule::SetServiceModeList(level)
//   ServiceModeCode      -> DSModule::GetData_CmbCfg_Param(18)
//   input sources        -> DAC limits (General::GetDacLimitAvailable), wizard page
//                           values (DSModule::CheckData_SliCfg_Param_84,
//                           GetData_OptCfg_Param(81/85), CheckData_TCfg_Param_82)
#pragma once

#include "console/access_rules.h"

#include <QString>
#include <functional>

namespace AccessSeams {

using LevelHook = std::function<void(int level)>;
using ModeHook = std::function<int()>;
using InputSource = std::function<void(AccessInputs&)>;

void setServiceModeList(LevelHook hook);
// Without a hook the service mode is read from frmMain's CmbCfg_Param_18.
void setServiceModeCode(ModeHook hook);
// Adds a source that fills the inputs its unit owns; sources run in the order added,
// after the inputs taken from the program state and the registered windows.
void addInputSource(InputSource source);
void clearInputSources();

void SetServiceModeList(int level);
int ServiceModeCode();
void fillInputs(AccessInputs& in);

} // namespace AccessSeams
