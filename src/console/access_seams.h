// Seams through which the access rules and the login reach units that arrive later.
// Each seam does nothing (or reports "nothing known") until its owner installs the real
// call; none of them fakes device data or a success. The owner replaces the hook, or
// the call site, when its unit lands:
//   AggiornaLog          -> Util::AggiornaLog(text, post)
//   MsgBoxMessage        -> General::MsgBoxMessage(text, style, title, toLog)
//   SetServiceModeList   -> DSModule::SetServiceModeList(level)
//   ServiceModeCode      -> DSModule::GetData_CmbCfg_Param(18)
//   input sources        -> DownloadDone, firmware predicates, DAC limits, tune result,
//                           wizard page values (see AccessInputs)
#pragma once

#include "console/access_rules.h"

#include <QString>
#include <functional>

namespace AccessSeams {

using LogHook = std::function<void(const QString& text, bool post)>;
using MsgBoxHook = std::function<void(const QString& text, int style, const QString& title, bool toLog)>;
using LevelHook = std::function<void(int level)>;
using ModeHook = std::function<int()>;
using InputSource = std::function<void(AccessInputs&)>;

void setAggiornaLog(LogHook hook);
void setMsgBoxMessage(MsgBoxHook hook);
void setServiceModeList(LevelHook hook);
// Without a hook the service mode is read from frmMain's CmbCfg_Param_18.
void setServiceModeCode(ModeHook hook);
// Adds a source that fills the inputs its unit owns; sources run in the order added,
// after the inputs taken from the program state and the registered windows.
void addInputSource(InputSource source);
void clearInputSources();

void AggiornaLog(const QString& text, bool post);
void MsgBoxMessage(const QString& text, int style, const QString& title, bool toLog);
void SetServiceModeList(int level);
int ServiceModeCode();
void fillInputs(AccessInputs& in);

} // namespace AccessSeams
