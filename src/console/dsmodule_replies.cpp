#include "console/dsmodule_replies.h"

#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/dsmodule_status.h"
#include "model/dsmodule_texts.h"
#include "console/general_linked.h"
#include "model/gestgen.h"
#include "console/access_apply.h"
#include "console/decode_seams.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/general_indicators.h"
#include "model/program_state.h"
#include "link/util.h"
#include "model/curve_tables.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmtable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace DSModule {

namespace {

constexpr double kNoSerial = 16777215; // 0xFFFFFF: the device has no serial number
constexpr int16_t kIdxDeviceId = 49;

QLineEdit* paramBox(int16_t i) {
    frmMain* main = frmMain::instance();
    return main ? main->TCfg_Param(i) : nullptr;
}

// A refresh shows most values as they were: the box keeps its text, laid out and painted.
void showInBox(int16_t i, const QString& text) {
    if (QLineEdit* box = paramBox(i); box && box->text() != text) box->setText(text);
}

void showFormatted(int16_t i, double v, const char* pattern) {
    showInBox(i, GestGen::Format(v, QString::fromLatin1(pattern)));
}

void setCheck(int16_t i, bool ticked) {
    frmMain* main = frmMain::instance();
    if (QCheckBox* box = main ? main->CckCfg_Param(i) : nullptr)
        box->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool monoTicked() {
    frmMain* main = frmMain::instance();
    return main && main->CckTuningMONO && main->CckTuningMONO->checkState() == Qt::Checked;
}

int32_t whole(double v) {
    return int32_t(GestGen::RoundHalfEven(v));
}

void applyAccessRules() {
    General::ApplyAccessRulesCurrent();
}

// A linked write started by a reply runs its own exchange, whose reply is decoded
// inside this one. The twin's reply has no twin of its own, so a reply decoded
// there never starts another linked write: a device that answered naming the
// source parameter again would otherwise nest writes until the stack ran out.
bool g_linkedWriteRunning = false;

void sendLinked(int16_t i) {
    if (g_linkedWriteRunning) return;
    g_linkedWriteRunning = true;
    struct Release {
        ~Release() { g_linkedWriteRunning = false; }
    } release;
    General::SendLinkedParam(i);
}

// Replies 128, 129: single-precision values.
void floatReply(int16_t i, double v) {
    switch (i) {
    case 0:
    case 1:
        showFormatted(i, v, "0.0");
        break;
    case 2:
    case 3: {
        showFormatted(i, v, "0");
        frmMain* main = frmMain::instance();
        if (main) General::SetCheckFromParam(main->CckCfg_Param(i), i);
        break;
    }
    case 4:
    case 5:
        showFormatted(i, v, "0");
        break;
    default:
        showFormatted(i, v, "0.00");
        break;
    }
}

void sensorLimitReply(int16_t i, double v) {
    const QString text = GestGen::Format(v, QStringLiteral("0"));
    showInBox(i, text);
    FrmSetupPosSens& page = FrmSetupPosSens::instance();
    if (QLineEdit* box = page.TCurrPosADCLimits(i - 7)) box->setText(text);
    // A strip without its markers is nothing a reply can mend: the value stays shown in the boxes.
    (void)General::PlacePosAdcLimitMarker(frmMain::instance(), i - 7, v);
    (void)General::PlacePosAdcLimitMarker(&page, i - 7, v);
    if (i == 7)
        FrmTable::instance().SetPosLimitInf(v);
    else
        FrmTable::instance().SetPosLimitSup(v);
}

void sensorReadingReply(double v) {
    const QString text = GestGen::Format(v, QStringLiteral("0"));
    showInBox(35, text);
    FrmSetupPosSens& page = FrmSetupPosSens::instance();
    if (page.TCurrPosADCReading) page.TCurrPosADCReading->setText(text);
    General::SetPosAdcSlider(frmMain::instance(), v);
    General::SetPosAdcSlider(&page, v);
    FrmTable::instance().SetProbePosition(v);
}

// Replies 130, 131: signed 32-bit values. True when the device id was written.
bool integerReply(int16_t command, int16_t i, double v) {
    if (i >= 9 && i <= 17) {
        showFormatted(i, v / 20, "0.00");
    } else if (i >= 27 && i <= 30) {
        showFormatted(i, v / 100, "0.0");
    } else if ((i >= 31 && i <= 34) || i == 43 || i == 77 || i == 78) {
        showFormatted(i, v / 100, "0.00");
    } else if (i >= 51 && i <= 66) {
        SetUserCurvePoint(int16_t(i - 50), v / 100);
    } else if (i >= 86 && i <= 89) {
        const int32_t w = whole(v);
        showInBox(i, Util::Hex4(w));
        ShowStatusWord(int16_t(i - 85), w, 2);
    } else {
        switch (i) {
        case 6:
            programState().CurveDeadBand = v;
            Seams::TrendCurveDeadBand(2, v, 0);
            showFormatted(6, v / 100, "0.00");
            break;
        case 7:
        case 8:
            sensorLimitReply(i, v);
            break;
        case 35:
            sensorReadingReply(v);
            break;
        case 36:
            showInBox(36, CalibStatusText(v));
            break;
        case 37:
            showInBox(37, AutoConfigStatusText(v));
            SetTuneStatus(v);
            break;
        case 38: {
            const QString text = GestGen::Format(v / 100, QStringLiteral("0.00"));
            showInBox(38, text);
            if (QLineEdit* box = FrmTable::instance().TReqPos) box->setText(text);
            break;
        }
        case 40:
        case 41:
            showFormatted(i, v / 10, "0.0");
            break;
        case kIdxDeviceId:
            ShowDeviceId(v);
            return command == 130;
        case 68:
        case 69:
            SetDigOutCfg(int16_t(i - 67), whole(v));
            FrmDigOutsCfg::instance().Data2Form(int16_t(i - 67));
            break;
        case 72:
        case 73:
            SetData_TCfg_Param_72_74(int16_t(i - 71), v / 100);
            break;
        case 75:
        case 76:
            showFormatted(i, v, "0");
            // A freshly written DAC limit makes its calibration available again.
            if (command == 130) {
                General::SetDacLimitAvailable(i, true);
                applyAccessRules();
            }
            break;
        case 90:
            Seams::ShowMinRequiredToolVersion(whole(v));
            break;
        default: // in use: 47, 50
            showFormatted(i, v, "0");
            break;
        }
    }
    return false;
}

// Replies 132, 133: one byte 0..255.
void byteReply(int16_t command, int16_t i, double v) {
    const int code = whole(v);
    switch (i) {
    case 18:
        SetData_CmbCfg_Param(18, code);
        // After a fixed mode was set, the fixed output the device now holds is read again.
        if (command == 132 && (code == 1 || code == 2)) sendLinked(18);
        General::ApplyAccessRules(code, programState().PasswordLevel);
        break;
    case 26:
    case 79:
    case 80:
        SetData_CmbCfg_Param(i, code);
        applyAccessRules();
        break;
    case 48:
        FrmSetupIni::instance(); // the wizard page holds (and registers) list 48
        SetData_CmbCfg_Param(48, code);
        General::SetDirectionLabels();
        applyAccessRules();
        break;
    case 67:
    case 70:
    case 71:
        SetData_CmbCfg_Param(i, code);
        break;
    case 19:
    case 20:
    case 21:
    case 22:
        setCheck(i, code == 1);
        break;
    case 23:
    case 24:
    case 25:
    case 45:
    case 91:
        setCheck(i, code == 1);
        break;
    case 39:
        if (QLineEdit* box = frmAbout::instance().TClDataSource) box->setText(DataSourceText(uint8_t(code)));
        break;
    case 42:
    case 46:
        showFormatted(i, v, "0");
        break;
    case 44:
        showFormatted(44, v / 10, "0.0");
        break;
    case 74:
        SetData_TCfg_Param_72_74(3, v / 10);
        break;
    case 81:
        // The DP row and trace show unless the actuator is single acting.
        EnableDevVar(DevVarDP, code != 1);
        SetData_OptCfg_Param(81, int16_t(code));
        applyAccessRules();
        break;
    case 82:
        SetData_TCfg_Param_82(v / 10);
        break;
    case 84:
        SetData_SliCfg_Param_84(int16_t(code));
        applyAccessRules();
        break;
    case 85:
        SetData_OptCfg_Param(85, int16_t(code));
        applyAccessRules();
        break;
    default:
        break;
    }
}

// The write replies whose parameter has a MONO twin: Kp, Ti, Td (128), the velocity
// limit (130), the velocity limit enable and the damping factor (132).
bool isMonoSource(int16_t command, int16_t i) {
    switch (command) {
    case 128:
        return i == 0 || i == 2 || i == 4;
    case 130:
        return i == 32;
    case 132:
        return i == 24 || i == 42;
    default:
        return false;
    }
}

} // namespace

bool ShowParamReply(int16_t command, int16_t index, double value) {
    if (index < 0 || index >= CfgParamCount) return false;
    bool identifyAgain = false;
    switch (command) {
    case 128:
    case 129:
        floatReply(index, value);
        break;
    case 130:
    case 131:
        identifyAgain = integerReply(command, index, value);
        break;
    case 132:
    case 133:
        byteReply(command, index, value);
        break;
    default:
        return false;
    }
    // The field now shows the device's value: keep that value beside the text, so a
    // later write of the unchanged field sends it back exactly.
    DeviceValues::Record(index, value, FieldShownText(index));
    // With MONO the closing twin follows its opening parameter, from the value just
    // recorded; the twin's own reply has no twin, so the chain ends there.
    if (isMonoSource(command, index) && monoTicked()) sendLinked(index);
    return identifyAgain;
}

void ShowDeviceId(double id) {
    frmMain* main = frmMain::instance();
    if (!main) return;
    if (main->LbSerialNumber)
        main->LbSerialNumber->setText(id == kNoSerial ? QStringLiteral("P???????")
                                                      : QStringLiteral("P") +
                                                            GestGen::Format(id, QStringLiteral("0000000")));
    showInBox(kIdxDeviceId, Util::Hex6(id));
}

void ClearDeviceId() {
    frmMain* main = frmMain::instance();
    if (!main) return;
    if (main->LbSerialNumber) main->LbSerialNumber->clear();
    if (QLineEdit* box = main->TCfg_Param(kIdxDeviceId)) box->clear();
}

} // namespace DSModule
