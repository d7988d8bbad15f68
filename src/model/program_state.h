// Program-wide state shared by the subsystems: communication choice, request and
// operation flags, display choices. One instance lives for the whole run.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// Long actions that run one at a time (the operation interlock).
enum OperationKind : int {
    OpStartup = 0,
    OpDownload,
    OpUpload,
    OpPoll,
    OpTrend,
    OpSelfTune,
    OpDPOffsetMap,
    OpTuningMono,
    OpFileDialog,
    OpPressurizeAB,
    OpTableSend,
    OpDigOutsSend,
    OpSupplyPressPage,
    OpExit,
    OperationKindCount
};

// Kind of a firmware or tool version: an odd minor marks a development build,
// an even one a release.
enum VersionKind : int16_t {
    VersionUnknown = 0,        // no version read, or a text outside the grammar
    VersionDebug = 1,          // a firmware text without "_"
    VersionWorkInProgress = 2, // odd minor
    VersionRelease = 3,        // even minor
};

// Communication modes of the settings key ModCom.
enum ComModeKind : int { ComModeRS232 = 0, ComModeHartModem = 1 };

struct ProgramState {
    int ComMode = ComModeRS232;
    int ComPortNumber = -1;     // n of "COM" + n; -1 none chosen ("NOPORT")
    int32_t ComPortHandle = -1; // -1 closed
    bool AutoCommEnabled = false;
    bool CommSetupCancelled = false;

    bool UserRequestActive = false;
    bool RefreshRequestActive = false;
    std::array<bool, OperationKindCount> OperationBusy{};

    int ConfigFromFile = 0;
    // Depth of nested "controls are being updated from code" sections: click
    // handlers of parameter controls send nothing while it is above 0.
    int UpdatingControls = 0;
    bool DownloadPending = false;
    int UnitSystem = 0; // 0 metric, 1 imperial

    // Firmware version of the positioner, parsed from its version text; -1 and
    // Unknown until the text arrives. The build is kept but nothing reads it.
    int16_t FirmwareMajor = -1;
    int16_t FirmwareMinor = -1;
    int16_t FirmwareBuild = -1;
    int16_t FirmwareKind = VersionUnknown;

    // Login: frmLogin.PasswordLevel (0 none, 1 User, 2 Advanced, 3 AdvancedExtra), never
    // saved; the passwords of levels 1..3 (index = level - 1), only in protected form,
    // and their settings keys.
    int16_t PasswordLevel = 0;
    std::array<QString, 3> LevelPasswords;
    std::array<QString, 3> PasswordKeys;

    QString MainTitle;
    QString PendingExe;
    QString LogFilePath;

    // Set once the exit operation has begun and never cleared again: from then on
    // no new device request may start (the link objects are about to go away).
    bool ExitBegun = false;
    // The last self-tune ended with a status of 0 or more or was aborted by the user.
    bool TuneResultOk = false;

    // Command-160 samples decoded in the current trend run (the trend start sets 0);
    // every 20th also updates the live values. Wide enough never to overflow in a run.
    int64_t TrendSampleCount = 0;
    // Failed frame reads of the current trend run (the trend start sets 0).
    int32_t TrendErrorCount = 0;
    // Dead band of the requested-position trend curve, in 0.01 % (Cfg_Param 6 as the
    // device sends it); kept for trends started later.
    double CurveDeadBand = 0;

    // Catalogue state that start-up clears (the operation interlock, kind OpStartup).
    bool DownloadDone = false;
    std::array<float, 8> DevVar{}; // live values by DevVarIndex, device units
    QString TableAxisCaption;
    std::array<QString, 2> GraphAxisCaptions;
    // Event masks of digital outputs 1 and 2; 65536 = not defined (nothing read or loaded).
    std::array<int32_t, 2> DigOutCfg{65536, 65536};
    // The last actuator type code set through the wizard's options; -1 none.
    int16_t ActuatorType = -1;
    // The analog-output DAC limits 75 and 76 were written since their calibration began.
    std::array<bool, 2> DacLimitAvailable{};
};

ProgramState& programState();
// Back to a freshly started program (tests).
void resetProgramState();

// Holds UpdatingControls raised for its lifetime; nests.
class UpdatingControlsGuard {
public:
    UpdatingControlsGuard() { ++programState().UpdatingControls; }
    ~UpdatingControlsGuard() { --programState().UpdatingControls; }
    UpdatingControlsGuard(const UpdatingControlsGuard&) = delete;
    UpdatingControlsGuard& operator=(const UpdatingControlsGuard&) = delete;
};
