/*
 * Holds one constant row per parameter index and answers from it: the device number, the command
 * that reads or writes the parameter, the control that shows it and the text of its value. Checks
 * made during the build tie row positions, device numbers and the inverse table together, so
 * lookups can index arrays directly. Functions that take an index go through Row and turn its null
 * into their own empty answer. Values take two routes: field text is scaled into device units for
 * writing, while a raw device value is written unscaled or turned back into field text.
 */
#include "model/dsmodule_catalogue.h"

#include "model/gestgen.h"
#include "model/general_firmware.h"

#include <cfloat>
#include <cmath>

namespace DSModule {

namespace {

constexpr auto F = ParamWireType::F;
constexpr auto I = ParamWireType::I;
constexpr auto B = ParamWireType::B;
constexpr auto S = ParamWireType::S;

// Al rows are read from every device. DownloadCommand skips M2 and M3 rows when the firmware's
// minor version is too low for them.
constexpr auto Al = ReadCondition::Always;
constexpr auto M2 = ReadCondition::FirmwareMinorAtLeast2;
constexpr auto M3 = ReadCondition::FirmwareMinorAtLeast3;

// WNo belongs with write command 0 and the other three with a real command; writesMatchWire stops
// the build when a row mixes them.
constexpr auto WNo = WriteValue::None;
constexpr auto WNum = WriteValue::Number;
constexpr auto WCode = WriteValue::Code;
constexpr auto WChk = WriteValue::CheckValue;

// Only Pat and PatChk rows carry a format pattern; the other kinds leave that column empty.
constexpr auto Pat = ShownKind::Pattern;
constexpr auto PatChk = ShownKind::PatternCheckAbove0;
constexpr auto Chk1 = ShownKind::CheckIsOne;
constexpr auto List = ShownKind::ListEntry;
constexpr auto Opt = ShownKind::Option;
constexpr auto Sli = ShownKind::Slider;
constexpr auto Sto = ShownKind::Store;
constexpr auto Cal = ShownKind::CalibStatusText;
constexpr auto Tune = ShownKind::TuneStatusText;
constexpr auto Src = ShownKind::DataSourceText;
constexpr auto DevId = ShownKind::DeviceIdHex;
constexpr auto Txt = ShownKind::Text;
constexpr auto StW = ShownKind::StatusWordHex;
constexpr auto Ver = ShownKind::VersionText;

// Rows marked fN are the same ones whose upload rule is uN or uX, so a parameter that has no file
// kind is not uploaded either.
constexpr auto fT = FileKind::T;
constexpr auto fC = FileKind::C;
constexpr auto fL = FileKind::L;
constexpr auto fO = FileKind::O;
constexpr auto fS = FileKind::S;
constexpr auto fV = FileKind::V;
constexpr auto fN = FileKind::None;

// UploadCommand gives these their meaning: uA returns the write command each time, uK only for a
// complete upload, uG only from firmware minor version 3 on, uN and uX never.
constexpr auto uA = UploadRule::A;
constexpr auto uK = UploadRule::K;
constexpr auto uG = UploadRule::G;
constexpr auto uN = UploadRule::None;
constexpr auto uX = UploadRule::X;

// The Has functions below accept Main only, so moving a row to another window also changes their
// answer for it.
constexpr auto Main = FieldWindow::frmMain;
constexpr auto About = FieldWindow::frmAbout;
constexpr auto SetupIni = FieldWindow::FrmSetupIni;
constexpr auto ActType = FieldWindow::FrmSetupActType;
constexpr auto SupplyPress = FieldWindow::FrmSetupNSupplyPress;
constexpr auto ActSize = FieldWindow::FrmSetupActSize;
constexpr auto BoostType = FieldWindow::FrmSetupBoostType;
constexpr auto Table = FieldWindow::FrmTable;
constexpr auto DigOuts = FieldWindow::FrmDigOutsCfg;

// Some names resemble those of the shown kinds (Lst and List, Sld and Sli, Opts and Opt), but the
// types differ, so a row with the two columns swapped does not build.
constexpr auto Box = FieldControl::TextBox;
constexpr auto Lst = FieldControl::List;
constexpr auto Ck = FieldControl::CheckBox;
constexpr auto Opts = FieldControl::Options;
constexpr auto Sld = FieldControl::Slider;
constexpr auto Store = FieldControl::Store;

// Shared by rows 19..22 and 27..30, which are all flagged hidden.
constexpr const char* TravelControl = "Travel Control";

// Captions of the tuning rows (0-5, 29-32, 40-42, 46, 77, 78) are those of a
// valve closed at 0 % signal; the direction labels swap them for the other one.
// clang-format off
constexpr std::array<CatalogueRow, CfgParamCount> kCatalogue = {{
//   Cfg  par  wire read wcmd wvalue scale shown  format  file upload window control check field caption checkCaption frame hidden codes purpose
    {0, 17, F, Al, 128, WNum, 1, Pat, "0.0", fT, uA, Main, Box, false, "", " Kp opening", "", "", false, "", "proportional gain, opening"},
    {1, 18, F, Al, 128, WNum, 1, Pat, "0.0", fT, uA, Main, Box, false, "", " Kp closing", "", "", false, "", "proportional gain, closing"},
    {2, 19, F, Al, 128, WNum, 1, PatChk, "0", fT, uA, Main, Box, true, "", " Ti opening (ms)", " Enabled", "", false, "", "integral time, opening; the check shows it is in use"},
    {3, 20, F, Al, 128, WNum, 1, PatChk, "0", fT, uA, Main, Box, true, "", " Ti closing (ms)", "", "", false, "", "integral time, closing; the check shows it is in use"},
    {4, 21, F, Al, 128, WNum, 1, Pat, "0", fT, uA, Main, Box, false, "", " Td opening (ms)", "", "", false, "", "derivative time, opening"},
    {5, 22, F, Al, 128, WNum, 1, Pat, "0", fT, uA, Main, Box, false, "", " Td closing (ms)", "", "", false, "", "derivative time, closing"},
    {6, 50, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, Main, Box, false, "", " Dead band (%)", "", "", false, "", "dead band; also the trend's dead band"},
    {7, 60, I, Al, 130, WNum, 1, Pat, "0", fT, uK, Main, Box, false, "", " Sensor pos. lower limit", "", "", false, "", "position sensor lower limit (ADC counts); sensor-position marker"},
    {8, 61, I, Al, 130, WNum, 1, Pat, "0", fT, uK, Main, Box, false, "", " Sensor pos. upper limit", "", "", false, "", "position sensor upper limit (ADC counts); sensor-position marker"},
    {9, 68, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 10.0% (bar)", "", "", false, "", "DP offset at 10.0 % position (bar)"},
    {10, 69, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 20.0% (bar)", "", "", false, "", "DP offset at 20.0 % position (bar)"},
    {11, 70, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 30.0% (bar)", "", "", false, "", "DP offset at 30.0 % position (bar)"},
    {12, 71, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 40.0% (bar)", "", "", false, "", "DP offset at 40.0 % position (bar)"},
    {13, 72, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 50.0% (bar)", "", "", false, "", "DP offset at 50.0 % position (bar)"},
    {14, 73, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 60.0% (bar)", "", "", false, "", "DP offset at 60.0 % position (bar)"},
    {15, 74, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 70.0% (bar)", "", "", false, "", "DP offset at 70.0 % position (bar)"},
    {16, 75, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 80.0% (bar)", "", "", false, "", "DP offset at 80.0 % position (bar)"},
    {17, 76, I, Al, 130, WNum, 20, Pat, "0.00", fT, uK, Main, Box, false, "", " DP Offset at 90.0% (bar)", "", "", false, "", "DP offset at 90.0 % position (bar)"},
    {18, 109, B, Al, 132, WCode, 1, List, "", fN, uN, Main, Lst, false, "", "", "", "SERVICE STATE", false, "ServiceMode", "service mode"},
    {19, 39, B, Al, 132, WChk, 1, Chk1, "", fN, uN, Main, Ck, false, "", "", "", TravelControl, true, "", "lower limit enable; written by the linked writes"},
    {20, 40, B, Al, 132, WChk, 1, Chk1, "", fN, uN, Main, Ck, false, "", "", "", TravelControl, true, "", "upper limit enable; written by the linked writes"},
    {21, 42, B, Al, 0, WNo, 1, Chk1, "", fN, uN, Main, Ck, false, "", "", "", TravelControl, true, "", "close point cutoff enable (read only)"},
    {22, 43, B, Al, 0, WNo, 1, Chk1, "", fN, uN, Main, Ck, false, "", "", "", TravelControl, true, "", "open point cutoff enable (read only)"},
    {23, 44, B, Al, 132, WChk, 1, Chk1, "", fC, uA, Main, Ck, false, "", "", " Enabled", "", false, "", "close velocity limit enable"},
    {24, 45, B, Al, 132, WChk, 1, Chk1, "", fC, uA, Main, Ck, false, "", "", " Enabled", "", false, "", "open velocity limit enable"},
    {25, 41, B, Al, 132, WChk, 1, Chk1, "", fC, uA, Main, Ck, false, "", " Split range function", " Enabled", "", false, "", "split range function enable"},
    {26, 47, B, Al, 132, WCode, 1, List, "", fL, uA, Main, Lst, false, "", " Transfer Function", "", "", false, "TransferFunctionCode", "transfer function"},
    {27, 51, I, Al, 130, WNum, 100, Pat, "0.0", fN, uN, Main, Box, false, "", " Lower limit (%)", "", TravelControl, true, "", "lower travel limit; written by the linked writes"},
    {28, 52, I, Al, 130, WNum, 100, Pat, "0.0", fN, uN, Main, Box, false, "", " Upper limit (%)", "", TravelControl, true, "", "upper travel limit; written by the linked writes"},
    {29, 55, I, Al, 0, WNo, 100, Pat, "0.0", fN, uN, Main, Box, false, "", " Close point (%)", "", TravelControl, true, "", "close point (read only)"},
    {30, 56, I, Al, 0, WNo, 100, Pat, "0.0", fN, uN, Main, Box, false, "", " Open  point (%)", "", TravelControl, true, "", "open point (read only)"},
    {31, 64, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, Main, Box, false, "", " Close vel. limit (s/100%)", "", "", false, "", "close velocity limit (s/100 %)"},
    {32, 65, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, Main, Box, false, "", " Open  vel. limit (s/100%)", "", "", false, "", "open velocity limit (s/100 %)"},
    {33, 53, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, Main, Box, false, "", " Lower range value (%)", "", "", false, "", "lower range value (%)"},
    {34, 54, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, Main, Box, false, "", " Upper range value (%)", "", "", false, "", "upper range value (%)"},
    {35, 1, I, Al, 0, WNo, 1, Pat, "0", fN, uN, Main, Box, false, "", " Actual sensor pos. reading", "", "", false, "", "position sensor reading (ADC counts); also the ADC slider"},
    {36, 111, I, Al, 0, WNo, 1, Cal, "", fN, uN, Main, Box, false, "", " Status", "", "", false, "", "calibration status"},
    {37, 162, I, Al, 0, WNo, 1, Tune, "", fN, uN, Main, Box, false, "", " Progr./Err.", "", "", false, "", "self-tune progress or error"},
    {38, 129, I, Al, 130, WNum, 100, Pat, "0.00", fN, uN, Main, Box, false, "", "Manual Setpoint", "", "", false, "", "manual setpoint (%)"},
    {39, 90, B, Al, 0, WNo, 1, Src, "", fN, uN, About, Box, false, "TClDataSource", " Calibration Data Source", "", "", false, "DataSourceCode", "calibration data source"},
    {40, 58, I, Al, 130, WNum, 10, Pat, "0.0", fT, uA, Main, Box, false, "", " Tight close pressure (bar)", "", "", false, "", "tight close pressure (bar)"},
    {41, 59, I, Al, 130, WNum, 10, Pat, "0.0", fT, uA, Main, Box, false, "", " Tight open  pressure (bar)", "", "", false, "", "tight open pressure (bar)"},
    {42, 132, B, Al, 132, WNum, 1, Pat, "0", fT, uA, Main, Box, false, "", " Damping factor open ", "", "", false, "", "damping factor, opening"},
    {43, 118, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, Main, Box, false, "", " Switched ctrl err threshold (%)", "", "", false, "", "switched control error threshold (%)"},
    {44, 119, B, Al, 132, WNum, 10, Pat, "0.0", fT, uA, Main, Box, false, "", " Sweep pressure (bar)", "", "", false, "", "sweep pressure (bar)"},
    {45, 117, B, Al, 132, WChk, 1, Chk1, "", fC, uA, Main, Ck, false, "", " Switched control function", " Enabled", "", false, "", "switched control function enable"},
    {46, 131, B, Al, 132, WNum, 1, Pat, "0", fT, uA, Main, Box, false, "", " Damping factor close", "", "", false, "", "damping factor, closing"},
    {47, 128, I, Al, 130, WNum, 1, Pat, "0", fN, uN, Main, Box, false, "", "DP Fixed Out (mbar)", "", "", false, "", "fixed output: DP (mbar) or PWM (bits) by the service mode"},
    {48, 133, B, Al, 132, WCode, 1, List, "", fL, uA, SetupIni, Lst, false, "CmbCfg_Param_48", "0% signal or signal fail valve open or close ?", "", "", false, "FailPositionCode", "valve position at 0 % signal or signal fail"},
    {49, 156, I, Al, 0, WNo, 1, DevId, "", fN, uN, Main, Box, false, "", " Dev. ID", "", "", false, "", "device id; also the serial label LbSerialNumber; never written"},
    {50, 110, I, Al, 130, WCode, 1, Pat, "0", fN, uX, Main, Box, false, "", " REQ110 PARAM", "", "", false, "RequestCode", "request register"},
    {51, 23, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(1)", "", "", "", false, "", "user curve point 1 (Y %), shown in TY(1)"},
    {52, 24, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(2)", "", "", "", false, "", "user curve point 2 (Y %), shown in TY(2)"},
    {53, 25, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(3)", "", "", "", false, "", "user curve point 3 (Y %), shown in TY(3)"},
    {54, 26, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(4)", "", "", "", false, "", "user curve point 4 (Y %), shown in TY(4)"},
    {55, 27, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(5)", "", "", "", false, "", "user curve point 5 (Y %), shown in TY(5)"},
    {56, 28, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(6)", "", "", "", false, "", "user curve point 6 (Y %), shown in TY(6)"},
    {57, 29, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(7)", "", "", "", false, "", "user curve point 7 (Y %), shown in TY(7)"},
    {58, 30, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(8)", "", "", "", false, "", "user curve point 8 (Y %), shown in TY(8)"},
    {59, 31, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(9)", "", "", "", false, "", "user curve point 9 (Y %), shown in TY(9)"},
    {60, 32, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(10)", "", "", "", false, "", "user curve point 10 (Y %), shown in TY(10)"},
    {61, 33, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(11)", "", "", "", false, "", "user curve point 11 (Y %), shown in TY(11)"},
    {62, 34, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(12)", "", "", "", false, "", "user curve point 12 (Y %), shown in TY(12)"},
    {63, 35, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(13)", "", "", "", false, "", "user curve point 13 (Y %), shown in TY(13)"},
    {64, 36, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(14)", "", "", "", false, "", "user curve point 14 (Y %), shown in TY(14)"},
    {65, 37, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(15)", "", "", "", false, "", "user curve point 15 (Y %), shown in TY(15)"},
    {66, 38, I, Al, 130, WNum, 100, Sto, "", fV, uA, Table, Store, false, "UserCurve(16)", "", "", "", false, "", "user curve point 16 (Y %), shown in TY(16)"},
    {67, 149, B, Al, 132, WCode, 1, List, "", fL, uA, Main, Lst, false, "", " Analog Feedback", "", "", false, "AnalogFeedbackCode", "analog feedback"},
    {68, 143, I, Al, 130, WNum, 1, Sto, "", fV, uA, DigOuts, Store, false, "DigOutCfg(1)", "OUT 1", "", "", false, "", "digital OUT 1 event mask (column OUT 1)"},
    {69, 144, I, Al, 130, WNum, 1, Sto, "", fV, uA, DigOuts, Store, false, "DigOutCfg(2)", "OUT 2", "", "", false, "", "digital OUT 2 event mask (column OUT 2)"},
    {70, 145, B, Al, 132, WCode, 1, List, "", fL, uA, Main, Lst, false, "", " Digital Input 1", "", "", false, "DigitalInputCode", "digital input 1 function"},
    {71, 146, B, Al, 132, WCode, 1, List, "", fL, uA, Main, Lst, false, "", " Digital Input 2", "", "", false, "DigitalInputCode", "digital input 2 function"},
    {72, 134, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, DigOuts, Box, false, "TCfg_Param_72_74(1)", " Position Limit 1 (%)", "", "", false, "", "position limit 1 (%)"},
    {73, 135, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, DigOuts, Box, false, "TCfg_Param_72_74(2)", " Position Limit 2 (%)", "", "", false, "", "position limit 2 (%)"},
    {74, 136, B, Al, 132, WNum, 10, Pat, "0.0", fT, uA, DigOuts, Box, false, "TCfg_Param_72_74(3)", " Min PI Pressure (bar)", "", "", false, "", "minimum PI pressure (bar)"},
    {75, 147, I, Al, 130, WNum, 1, Pat, "0", fT, uK, Main, Box, false, "", " Ana DAC 4mA Limit (bits)", "", "", false, "", "analog output DAC limit at 4 mA (bits)"},
    {76, 148, I, Al, 130, WNum, 1, Pat, "0", fT, uK, Main, Box, false, "", " Ana DAC 20mA Limit (bits)", "", "", false, "", "analog output DAC limit at 20 mA (bits)"},
    {77, 157, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, Main, Box, false, "", " Close cutoff/limit (%) ", "", "", false, "", "close cutoff or limit (%)"},
    {78, 158, I, Al, 130, WNum, 100, Pat, "0.00", fT, uA, Main, Box, false, "", " Open cutoff/limit (%)", "", "", false, "", "open cutoff or limit (%)"},
    {79, 159, B, Al, 132, WCode, 1, List, "", fL, uA, Main, Lst, false, "", "", "", "", false, "CutoffModeCode", "close cutoff function"},
    {80, 160, B, Al, 132, WCode, 1, List, "", fL, uA, Main, Lst, false, "", "", "", "", false, "CutoffModeCode", "open cutoff function"},
    {81, 161, B, Al, 132, WCode, 1, Opt, "", fO, uK, ActType, Opts, false, "OptCfg_Param_81", "", "", "", false, "ActuatorTypeCode", "actuator type (options 1..3; also the store ActuatorType)"},
    {82, 163, B, Al, 132, WNum, 10, Pat, "0.0", fN, uN, SupplyPress, Box, false, "TCfg_Param_82", " Normal Supply Pressure", "", "", false, "", "normal supply pressure (bar); written by the wizard"},
    {83, 165, S, Al, 0, WNo, 1, Txt, "", fN, uN, About, Box, false, "TCfg_Param_83", " Pelvo SW Version", "", "", false, "", "firmware version text"},
    {84, 166, B, Al, 132, WCode, 1, Sli, "", fS, uK, ActSize, Sld, true, "SliCfg_Param_84", "", "", "", false, "ActuatorSizeCode", "actuator size (slider with the check CckCfg_Param_84)"},
    {85, 167, B, Al, 132, WCode, 1, Opt, "", fO, uK, BoostType, Opts, false, "OptCfg_Param_85", "", "", "", false, "BoosterCode", "boosters (options 0..1)"},
    {86, 173, I, M2, 0, WNo, 1, StW, "", fN, uN, Main, Box, false, "", "ST0", "", "", false, "", "device status word 0"},
    {87, 174, I, M2, 0, WNo, 1, StW, "", fN, uN, Main, Box, false, "", "ST1", "", "", false, "", "device status word 1"},
    {88, 175, I, M2, 0, WNo, 1, StW, "", fN, uN, Main, Box, false, "", "ST2", "", "", false, "", "device status word 2"},
    {89, 176, I, M2, 0, WNo, 1, StW, "", fN, uN, Main, Box, false, "", "ST3", "", "", false, "", "device status word 3"},
    {90, 180, I, M3, 0, WNo, 1, Ver, "", fN, uN, About, Box, false, "TCfg_Param_90", " MIN Required QV SW Vers.", "", "", false, "", "minimum tool version the firmware requires"},
    {91, 183, B, M3, 132, WChk, 1, Chk1, "", fC, uG, Main, Ck, false, "", "", " Enabled", "", false, "", "spool oscillation detection enable"},
}};
// clang-format on

// Highest device parameter number in the map; the inverse lookup is a table of
// this size.
constexpr int maxParNum() {
    // For the rows above the result is 183, from row 91, and it follows the table when rows
    // change.
    int m = 0;
    for (const auto& r : kCatalogue)
        if (r.parNum > m) m = r.parNum;
    return m;
}
constexpr int kMaxParNum = maxParNum();

// Turns the index-to-number map around. Row 0 has device number 17, so entry 17 becomes 0, and
// entry 0, a number that no row uses, stays -1.
constexpr std::array<int16_t, kMaxParNum + 1> buildInverse() {
    std::array<int16_t, kMaxParNum + 1> inv{};
    // Index 0 is a real parameter, so the gaps cannot stay at the array's initial 0; -1 marks a
    // number without a row.
    for (auto& v : inv)
        v = -1;
    // If two rows had the same number, the later would overwrite the earlier, which
    // numbersDistinct then detects.
    for (const auto& r : kCatalogue)
        inv[r.parNum] = r.index;
    return inv;
}
constexpr auto kInverse = buildInverse();

// The rows sit at their own index, and no two rows share a device parameter
// number: the map is a bijection, checked when the program is built.
constexpr bool rowsInPlace() {
    // Row uses the parameter index as the array position, so a row inserted or moved without
    // renumbering would answer for the wrong parameter.
    for (int i = 0; i < CfgParamCount; ++i)
        if (kCatalogue[i].index != i) return false;
    return true;
}
constexpr bool numbersDistinct() {
    // Looks each row up through the inverse table. Had rows 3 and 9 the same number, the entry
    // would hold 9 and the check would fail at row 3.
    for (const auto& r : kCatalogue)
        if (kInverse[r.parNum] != r.index) return false;
    return true;
}
// A write command always matches the wire type; text rows are never written.
constexpr bool writesMatchWire() {
    for (const auto& r : kCatalogue) {
        // Command and value kind must both be present or both be absent.
        if ((r.writeCmd == 0) != (r.writeValue == WriteValue::None)) return false;
        if (r.writeCmd != 0 && r.writeCmd != WriteCommand(r.wire)) return false;
    }
    return true;
}
// The lookups below make no such checks while the program runs; they rely on these three.
static_assert(rowsInPlace(), "catalogue rows out of order");
static_assert(numbersDistinct(), "two indexes share a device parameter number");
static_assert(writesMatchWire(), "a write command does not match its wire type");

} // namespace

// The table is a constant that lives as long as the program, so callers may keep the reference or
// pointers to its rows.
const std::array<CatalogueRow, CfgParamCount>& Catalogue() {
    return kCatalogue;
}

// The one bounds check for parameter indexes. Null means that there is no such parameter, and
// callers must test for it before they use the row.
const CatalogueRow* Row(int index) {
    if (index < 0 || index >= CfgParamCount) return nullptr;
    return &kCatalogue[index];
}

// Index 6 gives 50, and GetCfgParamIndex(50) leads back to 6. An index outside the table gives -1.
int32_t GetHARTParNum(int16_t index) {
    const CatalogueRow* r = Row(index);
    return r ? int32_t(r->parNum) : -1;
}

int16_t GetCfgParamIndex(uint16_t parNum) {
    // The inverse table has kMaxParNum + 1 entries, so the largest number itself is still valid.
    // Anything above would read past the end; a smaller number that no row uses gets its -1 from
    // the table.
    if (parNum > kMaxParNum) return -1;
    return kInverse[parNum];
}

// A result of 0 means that there is nothing to read: the index is unknown or the firmware is too
// old for it. The firmware is asked at each call, so the answer can change once another version is
// known.
int DownloadCommand(int16_t index) {
    const CatalogueRow* r = Row(index);
    if (!r) return 0;
    // A condition that is met only leaves the switch; the command then follows from the wire type
    // alone.
    switch (r->read) {
    case ReadCondition::Always:
        break;
    case ReadCondition::FirmwareMinorAtLeast2:
        if (!General::FirmwareMinorAtLeast2()) return 0;
        break;
    case ReadCondition::FirmwareMinorAtLeast3:
        if (!General::FirmwareMinorAtLeast3()) return 0;
        break;
    }
    return ReadCommand(r->wire);
}

// Index 7 gives 130 when completo is set and 0 otherwise, index 0 gives 128 both times, and index
// 91 gives 132 only from firmware minor version 3 on.
int UploadCommand(int16_t index, bool completo) {
    const CatalogueRow* r = Row(index);
    if (!r) return 0;
    switch (r->upload) {
    case UploadRule::A:
        return r->writeCmd;
    case UploadRule::K:
        return completo ? r->writeCmd : 0;
    case UploadRule::G:
        return General::FirmwareMinorAtLeast3() ? r->writeCmd : 0;
    // A 0 from here does not mean read only. Rows 27 and 38 do have write command 130 but take no
    // part in the upload.
    case UploadRule::None:
    case UploadRule::X:
        return 0;
    }
    return 0;
}

// Tells FieldWriteText which rows need no arithmetic. Row 42, a byte with scale 1, qualifies,
// while row 44, a byte with scale 10, does not; integer rows take the scaled route even with scale
// 1, as row 7 does.
bool WritesFieldTextAsShown(const CatalogueRow& row) {
    if (row.writeValue != WriteValue::Number) return false;
    return row.wire == ParamWireType::F || (row.wire == ParamWireType::B && row.scale == 1);
}

// True only for a text box in the main window; row 72 is a text box too, but in another window, so
// it gives false.
bool HasTCfg_Param(int16_t index) {
    const CatalogueRow* r = Row(index);
    return r && r->window == FieldWindow::frmMain && r->control == FieldControl::TextBox;
}

// Row 26 gives true; row 48 is also a list but sits in another window and gives false.
bool HasCmbCfg_Param(int16_t index) {
    const CatalogueRow* r = Row(index);
    return r && r->window == FieldWindow::frmMain && r->control == FieldControl::List;
}

bool HasCckCfg_Param(int16_t index) {
    const CatalogueRow* r = Row(index);
    // A check box is either the row's own control, as in row 23, or stands beside a text box, as
    // in row 2. Row 84 has one as well, but outside the main window.
    return r && r->window == FieldWindow::frmMain && (r->control == FieldControl::CheckBox || r->withCheck);
}

bool HasLCfg_Param(int16_t index) {
    const CatalogueRow* r = Row(index);
    // An empty caption means that the field has no label, as for the list of row 18.
    return r && r->window == FieldWindow::frmMain && r->caption[0] != '\0';
}

QString Caption(int16_t index) {
    const CatalogueRow* r = Row(index);
    // The text comes back as the table has it, including the leading blank that many captions
    // carry.
    return r ? QString::fromLatin1(r->caption) : QString();
}

std::optional<QString> InvariantNumberText(float value) {
    // The first character is the sign place, a minus or a blank, so every result starts with one
    // of them. NaN and infinity have no text.
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0.0f) return QStringLiteral(" 0"); // also -0
    // Seven significant digits, trailing zeros dropped, exponent as "E+nn".
    const QString digits = QString::number(double(std::fabs(value)), 'G', 7);
    // QString::number writes a decimal point whatever the user's locale is. 2.5 gives " 2.5", -40
    // gives "-40", and 12345678 gives " 1.234568E+07".
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

std::optional<QString> ScaledWriteText(float shownValue, int scale) {
    // The product is formed in double precision and narrowed once at the end. 2.55 held as a
    // single is slightly too small and gives 254.999995, which narrows to 255, so the text is "
    // 255".
    const double product = double(shownValue) * double(scale);
    // The range is tested before narrowing because a double beyond the largest single has no
    // usable single value. NaN or infinity in shownValue ends here as well.
    if (!std::isfinite(product) || std::fabs(product) > double(FLT_MAX)) return std::nullopt;
    return InvariantNumberText(float(product));
}

std::optional<QString> ScaledWriteTextFromField(const QString& fieldText, int scale) {
    return ScaledWriteText(GestGen::ValSingle(fieldText), scale);
}

std::optional<QString> ScaledWriteTextFromField(int16_t index, const QString& fieldText) {
    const CatalogueRow* r = Row(index);
    // Without a row there is no scale, so an unknown index gives no text instead of an unscaled
    // number.
    if (!r) return std::nullopt;
    return ScaledWriteTextFromField(fieldText, r->scale);
}

QString CodeWriteText(int code) {
    // QString::number supplies the minus itself, so only the blank has to be added: 3 gives " 3"
    // and -1 gives "-1".
    return (code < 0 ? QString() : QStringLiteral(" ")) + QString::number(code);
}

std::optional<QString> FieldWriteText(const CatalogueRow& row, const QString& fieldText) {
    // These rows hand the typed text on without a scale. For the others the number is multiplied
    // first: "0.50" in row 6 with scale 100 becomes " 50".
    if (WritesFieldTextAsShown(row)) return GestGen::DeviceNumberText(fieldText);
    return ScaledWriteTextFromField(fieldText, row.scale);
}

// The counterpart of FieldWriteText for a value already in device units, so the scale is not
// applied. For row 6 a raw 255 gives " 255", although its field stands for 2.55.
std::optional<QString> RawWriteText(const CatalogueRow& row, double raw) {
    if (!std::isfinite(raw)) return std::nullopt;
    const QString sign = raw < 0 ? QStringLiteral("-") : QStringLiteral(" ");
    if (row.wire != ParamWireType::F) {
        // An integer or byte row cannot hold a fraction, so 2.5 gives no text instead of a rounded
        // one. The bound on the size also keeps the conversion to qint64 in range.
        if (raw != std::floor(raw) || std::fabs(raw) > 2147483648.0) return std::nullopt;
        // The sign is already in its own place, so only the magnitude is formatted.
        return sign + QString::number(qint64(std::fabs(raw)));
    }
    const float value = float(raw);
    if (value == 0.0f) return QStringLiteral(" 0");
    // Seven significant digits when they carry the single back, as most values need;
    // more only where seven would land on a neighbouring single.
    for (int digits = 7; digits <= 9; ++digits) {
        const QString text = sign + QString::number(double(std::fabs(value)), 'G', digits);
        // The text is read back through GestGen::ValSingle and must give exactly the same single,
        // so the test covers the sign place and the exponent form too.
        if (GestGen::ValSingle(text) == value) return text;
    }
    // Reached only when none of the three shorter texts read back as the same single.
    return sign + QString::number(double(std::fabs(value)), 'G', 17);
}

// Turns a raw value into field units with enough digits to stand for it, not in the row's rounded
// display format. RawOfFieldNumber uses it to check its own result.
std::optional<QString> RawFieldText(const CatalogueRow& row, double raw) {
    if (!std::isfinite(raw)) return std::nullopt;
    if (row.wire == ParamWireType::F) {
        // Tested before the cast, since a larger double does not fit into a single.
        if (std::fabs(raw) > double(FLT_MAX)) return std::nullopt;
        return GestGen::RoundTripSingleText(float(raw));
    }
    // Whole numbers within the signed 32-bit range pass, and the limits differ by one because the
    // negative side reaches one further. Anything else gives no text.
    if (raw != std::floor(raw) || raw < -2147483648.0 || raw > 2147483647.0) return std::nullopt;
    return GestGen::ScaledIntegerText(qint64(raw), row.scale);
}

// The way back from a number in field units to the raw value. An empty result means that the row
// cannot hold the number, so the caller must not take it for 0.
std::optional<double> RawOfFieldNumber(const CatalogueRow& row, double number) {
    if (!std::isfinite(number)) return std::nullopt;
    switch (row.wire) {
    case ParamWireType::F:
        if (std::fabs(number) > double(FLT_MAX)) return std::nullopt;
        // The result is the nearest single widened again, so 0.1 comes back as about 0.1000000015.
        // Unlike the integer rows, a single row accepts this small difference.
        return double(float(number));
    case ParamWireType::I:
    case ParamWireType::B: {
        // Scaling in binary can miss a whole number by a hair, as 2.55 times 100 may, so the
        // product is rounded first and checked for exactness afterwards.
        const double raw = GestGen::RoundHalfEven(number * double(row.scale));
        // The limits apply to the raw value, after scaling. Row 44 is a byte with scale 10, so
        // 25.5 becomes 255 and fits, while 25.6 becomes 256 and gives nothing.
        const bool fits = row.wire == ParamWireType::I ? raw >= -2147483648.0 && raw <= 2147483647.0
                                                       : raw >= 0 && raw <= 255;
        if (!fits) return std::nullopt;
        // Exactly the number, not a neighbour of it that rounding reached.
        const std::optional<QString> text = RawFieldText(row, raw);
        // For row 6 the number 2.553 rounds to raw 255, whose text reads as 2.55, so it is
        // refused; 2.55 itself passes. The comparison is made in double precision, as number is a
        // double.
        if (!text || GestGen::ValDouble(*text) != number) return std::nullopt;
        return raw;
    }
    // A text row has no numeric raw value, so it ends in the empty result below.
    case ParamWireType::S:
        break;
    }
    return std::nullopt;
}

} // namespace DSModule
