// The live device variables and the values behind the binders that need no window:
// the indexes of the live variables and the two computed ones, the unit conversions
// of their display, the digital-output masks (Cfg_Param 68, 69) as a store, and the
// codes and texts of the wizard's option groups (81 actuator type, 85 boosters) and
// of its actuator size (84). The binders that read and write the windows' boxes are
// in console/dsmodule_binding.h.
#pragma once

#include <QString>
#include <cstdint>

namespace DSModule {

// Index of a live device variable (DevVar).
enum DevVarIndex : int16_t {
    DevVarActPos = 0, // %
    DevVarReqPos = 1, // %
    DevVarInput = 2,  // mA
    DevVarPI = 3,     // supply pressure, bar
    DevVarPA = 4,     // port A pressure, bar
    DevVarDP = 5,     // differential pressure, bar
    DevVarTE = 6,     // temperature, degrees C
    DevVarVI = 7,     // V
};

// Computed variables: 0 position error (main window), 1 current supply pressure (wizard).
enum ElabVarIndex : int16_t { ElabVarPosError = 0, ElabVarSupplyPressure = 1 };

// The store value of a digital-output mask that nothing has defined yet.
constexpr int32_t kDigOutCfgUndefined = 65536;

// Unit conversions of the display: bar to PSI (double precision) and degrees C to
// degrees F (single precision).
constexpr double kPsiPerBar = 14.503774389728312;
double BarToPsi(float bar);
float CelsiusToFahrenheit(float celsius);

// ---- Digital-output masks (Cfg_Param 68, 69) -----------------------------------------
void ClearDigOutCfg();                            // both := 65536
int32_t GetDigOutCfg(int16_t output);             // output 1 or 2; 0 for any other
void SetDigOutCfg(int16_t output, int32_t value); // := value And 65535; others ignored

// ---- Option groups of the wizard: 81 actuator type (1..3), 85 boosters (0..1) --------
QString OptCfg_ParamText(int16_t index, int16_t code); // "- Unknown -" outside the table
// The option numbers of an index's group, first..last; empty (last < first) for an
// index without options.
struct OptionRange {
    int first = 0;
    int last = -1;
};
OptionRange OptionCodes(int16_t index);
// The code is one of the index's options (81: 1..3, 85: 0..1); false for another index.
bool IsOptionCode(int16_t index, int code);
// The actuator type the wizard's group 81 last took (ActuatorType); -1 none.
int16_t GetActuatorType();

// ---- Actuator size of the wizard (Cfg_Param 84): slider 1..10 and "Don't know" -------
// Codes: -1 unknown (box grayed), 0 "Don't know" (box ticked), 1..10 the slider.
bool IsActSizeCode(int code); // 0..10: "Don't know" or a slider position
QString ActSizeText(int16_t code);

} // namespace DSModule
