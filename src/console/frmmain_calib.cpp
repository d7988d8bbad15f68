// frmMain's calibration and action requests: the calibration buttons with their
// confirmation FrmAlertCal (and the set-up wizard for CmdCalib 1), the factory restore
// and the position sensor adjustment with FrmAlertAct, the request register buttons
// and the status-word buttons. The requests go through frmMain.HARTRunRequest; their
// failures are reported by the request layer only.
#include "console/frmmain.h"

#include "model/dsmodule_catalogue.h"
#include "console/calib_requests.h"
#include "console/frmalertact.h"
#include "console/frmalertcal.h"
#include "console/general_indicators.h"
#include "console/sendpar_logic.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "tools/setup_wizard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kMaxRetry = 5;

int32_t registerParameter() {
    return DSModule::GetHARTParNum(RequestCodes::RequestRegisterIndex);
}

} // namespace

void frmMain::CmdCalib_Click(int index) {
    if (index == 1) {
        SetupWizard::Open();
        return;
    }
    int listEntry = -1;
    if (index == 2) listEntry = CmbLCLimsCalib->currentIndex();
    if (index == 3) listEntry = CmbPressSensCalib->currentIndex();
    const CalibAlert alert = CalibRequests::AlertFor(index, listEntry);
    // No code chosen: no confirmation, and one that is open stays as it was (it must not
    // be left asking to write "no code").
    if (alert.DataAlertCal < 0) return;
    FrmAlertCal& confirm = FrmAlertCal::instance();
    confirm.setAlert(alert, AccessSource{indexedName(u"CmdCalib", index)});
    confirm.CmdCalibration->setText(QStringLiteral("Start Calibration"));
    confirm.ShowModeless();
}

void frmMain::SetSetupTunePageRunning(bool running) {
    SetupWizard::SetTunePageRunning(running);
}

void frmMain::FocusSetupTunePage() {
    SetupWizard::FocusTunePage();
}

void frmMain::CmdRestore_Click() {
    FrmAlertAct& confirm = FrmAlertAct::instance();
    confirm.setActivity(CalibRequests::ActivityFactoryRestore, AccessSource{CmdRestore->objectName()});
    confirm.ShowModeless();
}

void frmMain::CmdPosSensorAdjust_Click() {
    FrmAlertAct& confirm = FrmAlertAct::instance();
    confirm.setActivity(CalibRequests::ActivityPosSensorAdjust,
                        AccessSource{CmdPosSensorAdjust->objectName()});
    confirm.ShowModeless();
}

void frmMain::CmdREQ110_Click(int index) {
    if (index == 1) {
        Seams::HARTRunRequest(131, registerParameter(), QString(), kMaxRetry);
    } else if (index == 0) {
        const QString abort = RequestCodes::WriteText(RequestAbort);
        TCfg_Param(RequestCodes::RequestRegisterIndex)->setText(abort);
        Seams::HARTRunRequest(130, registerParameter(), abort, kMaxRetry);
    }
}

void frmMain::CmdClear_uiStatus0and2_Click() {
    // ST0, and only when that worked ST2.
    if (Seams::HARTRunRequest(130, DSModule::GetHARTParNum(86), QStringLiteral("0"), kMaxRetry))
        Seams::HARTRunRequest(130, DSModule::GetHARTParNum(88), QStringLiteral("0"), kMaxRetry);
}

void frmMain::CmdRefresh_uiStatus03_Click() {
    // ST0..ST3 in order, up to the first failed read.
    for (int16_t index = 86; index <= 89; ++index)
        if (!Seams::HARTRunRequest(131, DSModule::GetHARTParNum(index), QString(), kMaxRetry)) break;
}
