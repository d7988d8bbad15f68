// Access rules: which controls of the tool a user may see and operate, as a pure
// function of the login level, the service mode and the few other inputs below.
// Nothing here touches a window; access_apply.h sets the computed states on the
// windows by objectName.
#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Service-mode codes (list of Cfg_Param 18).
enum ServiceMode : int {
    ServiceModeNone = -1, // nothing selected in the list
    ServiceModeOutOfService = 0,
    ServiceModeFixedPwm = 1,
    ServiceModeFixedDp = 2,
    ServiceModeInService = 3,
    ServiceModeManual = 4,
};

// Login levels (frmLogin.PasswordLevel).
enum LoginLevel : int { LoginNone = 0, LoginUser = 1, LoginAdvanced = 2, LoginAdvancedExtra = 3 };

// Transfer-function codes whose curve the user may edit.
enum : int { TransferFunctionUserCurve = 3, TransferFunctionFeedbackLinearization = 15 };
// Cut-off function code that enables the tight close/open pressure boxes.
enum : int { CutoffModeCutOff = 2 };

namespace AccessWindows {
// objectNames of the windows whose controls the rules set.
inline const QString frmMain = QStringLiteral("frmMain");
inline const QString FrmGraf = QStringLiteral("FrmGraf");
inline const QString FrmTable = QStringLiteral("FrmTable");
inline const QString FrmDigOutsCfg = QStringLiteral("FrmDigOutsCfg");
inline const QString FrmSetupIni = QStringLiteral("FrmSetupIni");
inline const QString FrmSetupPosSens = QStringLiteral("FrmSetupPosSens");
inline const QString FrmSetupActSize = QStringLiteral("FrmSetupActSize");
inline const QString FrmSetupActType = QStringLiteral("FrmSetupActType");
inline const QString FrmSetupBoostType = QStringLiteral("FrmSetupBoostType");
inline const QString FrmSetupNSupplyPress = QStringLiteral("FrmSetupNSupplyPress");
inline const QString FrmSetupTune = QStringLiteral("FrmSetupTune");
} // namespace AccessWindows

// Everything the rules depend on. The defaults are those of a freshly started tool
// before any reply: nothing downloaded, nothing selected, firmware unknown (so the
// "at least" predicates hold).
struct AccessInputs {
    int mode = ServiceModeNone;        // code selected in CmbCfg_Param(18); start-up passes 4
    int level = LoginNone;             // frmLogin.PasswordLevel
    bool selfTuneRunning = false;      // OperationBusy(OpSelfTune)
    bool fileLoaded = false;           // ConfigFromFile <> 0 ("FF")
    bool downloadDone = false;         // DownloadDone
    bool mono = false;                 // CckTuningMONO ticked
    bool firmwareMinorAtLeast2 = true; // General.FirmwareMinorAtLeast2 ("F2")
    bool firmwareMinorAtLeast3 = true; // General.FirmwareMinorAtLeast3 ("F3")
    int transferFunction = -1;         // code selected in CmbCfg_Param(26) ("TF")
    bool dacLimit75 = false;           // General.GetDacLimitAvailable(75)
    bool dacLimit76 = false;           // General.GetDacLimitAvailable(76)
    bool tuneResultOk = false;         // General.GetTuneResultOk
    bool rs232 = true;                 // ComMode = 0
    bool autoCommEnabled = false;      // AutoCommEnabled

    // Selections of the configuration itself.
    bool openingIntegralEnabled = false; // CckCfg_Param(2) ticked
    bool closingIntegralEnabled = false; // CckCfg_Param(3) ticked
    int closeCutoffMode = -1;            // code selected in CmbCfg_Param(79)
    int openCutoffMode = -1;             // code selected in CmbCfg_Param(80)
    int failPosition = -1;               // code selected in FrmSetupIni.CmbCfg_Param_48
    bool actuatorSizeValid = false;      // DSModule.CheckData_SliCfg_Param_84
    int actuatorType = -1;               // DSModule.GetData_OptCfg_Param(81)
    int boosterCode = -1;                // DSModule.GetData_OptCfg_Param(85)
    bool supplyPressureValid = false;    // DSModule.CheckData_TCfg_Param_82
    bool loopCurrentFailOut1 = false;    // FrmDigOutsCfg.CckCfg_Param_68(5) ticked
};

// The four derived conditions.
struct AccessConditions {
    bool EditAllowed = false;           // level >= 1 and no self-tune running
    bool ChangeAllowed = false;         // EditAllowed and mode is not 3 (In Service)
    bool AdvancedChangeAllowed = false; // ChangeAllowed and level >= 2
    bool ExtraChangeAllowed = false;    // ChangeAllowed and level >= 3
};
AccessConditions accessConditions(int mode, int level, bool selfTuneRunning);

// The state a rule gives one control; an empty member is left as it is.
struct ControlState {
    std::optional<bool> enabled;
    std::optional<bool> visible;
    std::optional<bool> readOnly; // "locked" text boxes of the curve editor
    bool operator==(const ControlState&) const = default;
};

using ControlStates = QHash<QString, ControlState>; // keyed by the control's objectName

// Main tab strip SSTabMain: tabs "Vardo", "CFG", "HART", "ADV".
inline constexpr int MainTabCount = 4;

struct AccessState {
    AccessInputs inputs;
    AccessConditions conditions;
    QHash<QString, ControlStates> windows; // keyed by the window's objectName

    std::array<bool, MainTabCount> mainTabAvailable{true, false, false, false};

    // Warning banner LbWarning on the first tab page; empty = caption unchanged.
    std::optional<QString> warningCaption;

    // Box 47 (fixed output) with its label: in modes 1 and 2 it takes box 38's place
    // and the label one of these captions; otherwise both stay where they are.
    bool box47AtBox38Place = false;
    std::optional<QString> box47Caption;

    // FrmTable's public variable MfyPoint: points may be picked with the mouse.
    bool curveMfyPoint = false;

    // The rule for one control, or nullptr when no rule governs it.
    const ControlState* find(const QString& window, const QString& control) const;
    // True when a rule governs the control and it leaves it enabled, not hidden and not locked.
    bool isAllowed(const QString& window, const QString& control) const;
};

namespace AccessRules {
// Every rule, from scratch, in the order the rules are defined.
AccessState compute(const AccessInputs& in);

// The warning banner texts.
QString warningInService();
QString warningOutOfService();

// The last state ApplyAccessRules computed (the start state of level 0 before the first call).
const AccessState& lastState();
void setLastState(const AccessState& state);

// For an editor or confirmation window that was opened while its control was allowed:
// check again, on Send / Yes / Start, that the control (of frmMain unless another window
// is named) is still allowed. False when no rule governs that name.
bool isAllowed(const QString& control, const QString& window = AccessWindows::frmMain);
// The four conditions of the last computation.
const AccessConditions& conditions();
} // namespace AccessRules

// Member names of the control arrays, e.g. indexed(u"TCfg_Param", 36) = "TCfg_Param_36".
QString indexedName(QStringView base, int index);
