// Calibration and action requests: the positioner runs its calibrations, its
// self-tune, the storing of its settings and the factory restore by itself; the
// tool starts each one by writing an action code, the RequestCode, into the
// request register (Cfg_Param 50, command 130) and the device reports progress
// and result in the calibration status (Cfg_Param 36): the code + 1 completed,
// + 2 in progress, + 15 failed, 15 alone "Operation failed".
//
// This unit owns that encoding and the pure part of the main window's
// calibration buttons: which code and which confirmation texts each CmdCalib
// button and list entry gives, and the texts of the action confirmation.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

enum RequestCode : int32_t {
    RequestAbort = 0,                 // abort the action in progress
    RequestLoopCurrent4mA = 0x1010,   // loop current ADC, 4 mA point
    RequestLoopCurrent20mA = 0x1020,  // loop current ADC, 20 mA point
    RequestPosAdc0Deg = 0x1030,       // position ADC, 0 degrees point (not sent by the tool)
    RequestPosAdc90Deg = 0x1040,      // position ADC, 90 degrees point (not sent by the tool)
    RequestDpSensor0Bar = 0x1050,     // DP pressure sensor, 0 bar point
    RequestDpSensor6Bar = 0x1060,     // DP pressure sensor, 6 bar point
    RequestSupplySensor0Bar = 0x1070, // supply pressure (PI) sensor, 0 bar point
    RequestSupplySensor6Bar = 0x1080, // supply pressure (PI) sensor, 6 bar point
    RequestPortASensor0Bar = 0x1090,  // port A pressure (PA) sensor, 0 bar point
    RequestPortASensor6Bar = 0x10A0,  // port A pressure (PA) sensor, 6 bar point
    RequestInnerLoopDac0Bar = 0x10B0, // inner loop drive DAC, 0 bar point
    RequestInnerLoopDac6Bar = 0x10C0, // inner loop drive DAC, 6 bar point
    RequestTempOffsetDec = 0x10D0,    // temperature offset - 0.1 degree (not sent by the tool)
    RequestTempOffsetInc = 0x10E0,    // temperature offset + 0.1 degree (not sent by the tool)
    RequestAnalogOutDac4mA = 0x10F0,  // analog output DAC, 4 mA point
    RequestAnalogOutDac20mA = 0x1100, // analog output DAC, 20 mA point
    RequestSelfTuneFull = 0x2000,     // system calibration: control parameters and stroke
    RequestSelfTuneStroke = 0x2010,   // hard limits calibration: stroke only
    RequestSelfTuneControl = 0x2030,  // control parameters only (firmware minor 3 and later)
    RequestStoreUser = 0x3010,        // store the working settings to the user flash
    RequestStoreFactory = 0x3020,     // store the working settings to the factory flash (not sent)
    RequestRestoreFactory = 0x3030,   // restore all settings to the factory settings
};

namespace RequestCodes {

// Cfg_Param indexes of the registers.
constexpr int16_t RequestRegisterIndex = 50; // TCfg_Param(50), " REQ110 PARAM"
constexpr int16_t CalibStatusIndex = 36;     // TCfg_Param(36), " Status"
constexpr int16_t TuneStatusIndex = 37;      // TCfg_Param(37), " Progr./Err."

// What the device adds to a code in the calibration status.
enum class Outcome : int32_t { Completed = 1, InProgress = 2, Failed = 15 };
// The calibration status alone when an operation failed.
constexpr int32_t OperationFailed = 15;

struct Row {
    RequestCode code;
    bool sentByTool; // false: only its status texts exist
};
// Every code of the table, in the order of their values.
const std::array<Row, 23>& Table();

// The calibration status the device reports for the code.
constexpr int32_t StatusOf(RequestCode code, Outcome outcome) {
    return int32_t(code) + int32_t(outcome);
}

// The text written into TCfg_Param(50) and sent as the data of command 130.
QString WriteText(int32_t code);

} // namespace RequestCodes

// The confirmation window FrmAlertCal for a CmdCalib button: the window's public
// variables and line texts.
struct CalibAlert {
    int16_t NumAlertCal = 0;   // CmdCalib index 2..5, or 1 for the wizard's self-tune
    int32_t DataAlertCal = -1; // code to write; -1: none, the window is not shown
    QString LbCalibration1;
    QString LbCalibration2;
    QString LbWarning;
};

namespace CalibRequests {

// CmdCalib(index) with the entry selected in its list (CmbLCLimsCalib for 2,
// CmbPressSensCalib for 3; -1 = no selection; ignored for 4 and 5). Index 1 opens
// the set-up wizard instead and gives no code.
CalibAlert AlertFor(int index, int listEntry);

// Entries of the two calibration lists of the main window, in list order.
const QStringList& LoopCurrentListEntries();    // CmbLCLimsCalib
const QStringList& PressureSensorListEntries(); // CmbPressSensCalib

// Confirmation of FrmAlertAct.
enum AlertActivity : int16_t { ActivityPosSensorAdjust = 2, ActivityFactoryRestore = 3 };
struct ActivityTexts {
    QString LbActivity;
    QString LbWarning;
};
ActivityTexts ActivityTextsFor(int numAlertAct);

// The index of the DAC limit that a confirmed analog-output calibration makes
// unavailable: 75 for CmdCalib(4), 76 for CmdCalib(5); -1 for any other index.
int16_t DacLimitIndexOf(int numAlertCal);

} // namespace CalibRequests
