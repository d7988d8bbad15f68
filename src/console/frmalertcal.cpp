/*
 * Confirms a calibration or the wizard's self-tune and runs its requests in sequence. The caller
 * hands over the texts, the alert number and the request code through setAlert.
 * CmdCalibration_Click rechecks the access rules, prepares the boxes of the main window, sends the
 * requests and then updates the local state. Each step after the first request depends on the
 * success of the one before, and the window closes whether or not they succeed.
 */
#include "console/frmalertcal.h"

#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/general_linked.h"
#include "console/access_apply.h"
#include "console/frmmain.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "console/window_instance.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kMaxRetry = 5;
constexpr int16_t kServiceModeIndex = 18;
constexpr int kOutOfService = 0;
constexpr int16_t kWizardSelfTune = 1;

// Does nothing when the main window or the box for this index does not exist.
void setBox(int16_t index, const QString& text) {
    if (frmMain* main = frmMain::instance())
        if (QLineEdit* box = main->TCfg_Param(index)) box->setText(text);
}

} // namespace

FrmAlertCal& FrmAlertCal::instance() {
    return WindowInstance::get<FrmAlertCal>();
}

FrmAlertCal::FrmAlertCal(QWidget* parent) : AlertWindow(QStringLiteral("FrmAlertCal"), parent) {
    LbCalibration1 = line("LbCalibration1");
    LbCalibration2 = line("LbCalibration2");
    LbWarning = line("LbWarning");
    CmdCalibration = button("CmdCalibration", QStringLiteral("Start Calibration"));
    CmdCancel = button("CmdCancel", QStringLiteral("Cancel"));
    PictureWarning = layOut("PictureWarning", QStyle::SP_MessageBoxWarning,
                            {LbCalibration1, LbCalibration2, LbWarning}, {CmdCalibration, CmdCancel});
    resize(430, 170);

    connect(CmdCalibration, &QPushButton::clicked, this, &FrmAlertCal::CmdCalibration_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmAlertCal::CmdCancel_Click);
}

// The texts are shown at once, so the window need not be activated again for a new alert to
// appear.
void FrmAlertCal::setAlert(const CalibAlert& alert, std::optional<AccessSource> source) {
    m_alert = alert;
    m_source = std::move(source);
    LbCalibration1->setText(alert.LbCalibration1);
    LbCalibration2->setText(alert.LbCalibration2);
    LbWarning->setText(alert.LbWarning);
}

void FrmAlertCal::Form_Activate() {
    CmdCancel->setFocus();
}

void FrmAlertCal::CmdCancel_Click() {
    if (m_running) return;
    close();
}

void FrmAlertCal::CmdCalibration_Click() {
    if (m_running) return;
    if (!AccessRules::stillAllowed(m_source)) {
        // The confirmation no longer holds: it goes, and the event list says why.
        AccessRules::ReportRefused(windowTitle() + QStringLiteral(": request ") +
                                   QString::number(m_alert.DataAlertCal));
        close();
        return;
    }
    // A copy is used from here on, so a setAlert call during the waiting cannot change which steps
    // follow.
    const CalibAlert alert = m_alert;
    // A negative code means there is no request to send, so the window closes without touching
    // boxes or device.
    if (alert.DataAlertCal < 0) {
        close();
        return;
    }
    m_running = true;
    const QString code = RequestCodes::WriteText(alert.DataAlertCal);
    setBox(RequestCodes::RequestRegisterIndex, code);
    // Both status boxes are emptied before the request goes out, so a result of an earlier run is
    // not taken for the new one.
    setBox(RequestCodes::CalibStatusIndex, QString());
    setBox(RequestCodes::TuneStatusIndex, QString());

    // Carries the outcome from step to step. If the mode change fails, the calibration code is not
    // sent and neither the tune operation nor the limit reset happens.
    bool ok = true;
    // The self-tune moves the valve: the device goes out of service first.
    if (alert.NumAlertCal == kWizardSelfTune &&
        DSModule::GetData_CmbCfg_Param(kServiceModeIndex) != kOutOfService)
        ok = Seams::HARTRunRequest(132, DSModule::GetHARTParNum(kServiceModeIndex), QStringLiteral("0"),
                                   kMaxRetry);
    // The code the user confirmed, whatever a reply meanwhile wrote into the box.
    if (ok)
        ok = Seams::HARTRunRequest(130, DSModule::GetHARTParNum(RequestCodes::RequestRegisterIndex), code,
                                   kMaxRetry);
    // Started after the device has accepted the code, so a refused request leaves no tune
    // operation behind.
    if (ok && alert.NumAlertCal == kWizardSelfTune) General::BeginSetupTune();
    if (ok) {
        // A negative index means this alert has no output limit to reset.
        const int16_t dacIndex = CalibRequests::DacLimitIndexOf(alert.NumAlertCal);
        if (dacIndex >= 0) {
            // The limit of the output just calibrated must be written again before the
            // next calibration of that output.
            General::SetDacLimitAvailable(dacIndex, false);
            // The rules are applied after the availability has changed, since the controls would
            // otherwise still show the earlier state.
            General::ApplyAccessRulesCurrent();
        }
    }
    // Released before closing, because the same window object is used for the next confirmation.
    m_running = false;
    close();
}
