// Field binding and live variables: the small binders through which the reply
// decoder, the parameter file, upload and Data Check, the wizard and the report
// read and write the parameters that do not live in the main window's arrays (the
// digital outputs window's level boxes, the wizard's actuator type and booster
// options, its supply pressure box and its actuator size slider), and the display of
// the live device variables and the two computed ones, converted to the unit system
// the user chose. Their codes, texts and the digital-output masks' store are in
// model/dsmodule_binding.h.
//
// Writing a control from here runs its change signals as a user's change would; the
// callers that must keep handlers quiet (the decoder, the file load) hold
// UpdatingControls, and the binders never send anything to the device. Missing
// windows (no main window yet) are skipped silently; out-of-range indexes and codes
// are ignored as stated per operation.
#pragma once

#include "model/dsmodule_binding.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace DSModule {

// ---- Level boxes of the digital outputs window (Cfg_Param 72..74) --------------------
float GetData_TCfg_Param_72_74(int16_t box);              // box 1..3 read as a number; 0 otherwise
void SetData_TCfg_Param_72_74(int16_t box, double value); // 1, 2: "0.00"; 3: "0.0"

// ---- Option groups of the wizard: 81 actuator type (1..3), 85 boosters (0..1) --------
void InitData_OptCfg_Param(int16_t index);             // the option labels := their texts
void ClearData_OptCfg_Param(int16_t index);            // no option selected; 81 also ActuatorType := -1
int16_t GetData_OptCfg_Param(int16_t index);           // the selected option; -1 none or other index
// Clears the group, then selects the option numbered code when it exists; 81 then
// stores ActuatorType := code, in range or not.
void SetData_OptCfg_Param(int16_t index, int16_t code);

// ---- Normal supply pressure box of the wizard (Cfg_Param 82, bar) --------------------
void ClearData_TCfg_Param_82();
double GetData_TCfg_Param_82();
void SetData_TCfg_Param_82(double value); // "0.0"
bool CheckData_TCfg_Param_82();           // numeric and 0 <= value <= 10

// ---- Actuator size of the wizard (Cfg_Param 84): slider 1..10 and "Don't know" -------
// Codes: -1 unknown (box grayed), 0 "Don't know" (box ticked), 1..10 the slider.
void InitData_SliCfg_Param_84(); // 1..10, value 5, tick every 1; box grayed
void SetData_SliCfg_Param_84(int16_t code);
int16_t GetData_SliCfg_Param_84();
bool CheckData_SliCfg_Param_84(); // the code lies in 0..10
// The "Don't know" box := state (0, 1 or 2) with UpdatingControls held, so that its
// own handler stays quiet; UpdatingControls is then as it was before.
void SetValue_CckCfg_Param_84(int16_t state);
// The slider's caption beside the thumb while it is dragged := ActSizeText(code).
void SetText_SliCfg_Param_84(int16_t code);

// ---- Live values -----------------------------------------------------------------------
// All eight boxes := ""; the units of 3..5 := "PSI" (imperial) or "bar". DevVar keeps its values.
void ClearDevVars();
// DevVar(index) := value (device units) and its box shows it in the chosen units;
// 0 and 1 also move the position bars, 2 enables the Input box. With firmware 1.0 or
// 1.1 and a single-acting actuator the DP reading is the actuator pressure, so a DP
// value also becomes PA. Indexes outside 0..7 change nothing.
void ShowDevVar(int16_t index, float value);
// 2: the Input box enabled; 5: the DP row shown and enabled and the trend windows' DP
// trace switched. Other indexes nothing.
void EnableDevVar(int16_t index, bool flag);
void ClearElabVars();
QString GetElabVar(int16_t index);             // "" for an index other than 0, 1
void ShowElabVar(int16_t index, double value); // 0: "0.00"; 1: "0.0"

// ---- What a parameter's field shows -----------------------------------------------------
// The field of index as one text, for telling whether it still shows what a reply put
// there (DeviceValues): a text box's text (also for 2, 3, whose check follows the box),
// a check box's state "0", "1" or "2", the selected code of a list, option group or
// the size slider, a store's value (user curve point, output mask). "" for an index
// outside 0..91 or whose field does not exist.
QString FieldShownText(int16_t index);

} // namespace DSModule

namespace Seams {
// FrmCfgGraf.SetCkDraw and FrmGraf.SetCkDraw of the trend windows: switches the trace
// check of a curve in both. Installed by the trend windows when they exist; until
// then switching a trace does nothing.
using TrendCkDrawFn = std::function<void(int16_t curve, bool flag)>;
void SetTrendCkDraw(TrendCkDrawFn fn);
} // namespace Seams
