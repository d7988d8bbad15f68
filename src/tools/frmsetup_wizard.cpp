// What the wizard pages do: the reads when a page becomes active, the writes on Next
// with the stay-or-move rule, Previous and Cancel, the input handlers and the help of
// pages 4 and 5, and the self-tune page's Start, ABORT and activation. Every request
// goes through frmMain.HARTRunRequest with five attempts; the replies reach the pages'
// controls through the reply decoder.
#include "tools/frmsetup_pages.h"

#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/dsmodule_texts.h"
#include "model/gestgen.h"
#include "console/access_apply.h"
#include "console/calib_seams.h"
#include "console/frmalertcal.h"
#include "console/frmmain.h"
#include "model/general_firmware.h"
#include "link/eventlist.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "tools/caption_slider.h"
#include "tools/setup_wizard.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int16_t kMaxRetry = 5;
constexpr int16_t kIdxSensorLow = 7;
constexpr int16_t kIdxSensorHigh = 8;
constexpr int16_t kIdxSensorReading = 35;
constexpr int16_t kIdxActuatorType = 81;
constexpr int16_t kIdxSupplyPressure = 82;
constexpr int16_t kIdxActuatorSize = 84;
constexpr int16_t kIdxBoosters = 85;
// Command 33 with the variable group of PI, PA and DP.
constexpr int16_t kReadVariables = 33;
constexpr int32_t kPressureGroup = 3;

bool request(int16_t command, int16_t index, const QString& data = QString()) {
    return Seams::HARTRunRequest(command, DSModule::GetHARTParNum(index), data, kMaxRetry);
}
bool readByte(int16_t index) {
    return request(133, index);
}
bool readLong(int16_t index) {
    return request(131, index);
}
bool writeByte(int16_t index, int code) {
    return request(132, index, QString::number(code));
}

bool fromFile() {
    return programState().ConfigFromFile != 0;
}

// A failed request keeps the user on the page while a port is chosen; without one the
// wizard can be walked through off-line.
bool mayGoOn(bool requestGood) {
    return requestGood || programState().ComPortNumber <= 0;
}

} // namespace

// ---- Every page ----------------------------------------------------------------------

void FrmSetupPage::Form_Activate() {
    if (m_running) return;
    {
        const Running running(*this);
        activationReads();
    }
    if (CmdNext && CmdNext->isEnabled()) CmdNext->setFocus();
}

void FrmSetupPage::CmdCancel_Click() {
    if (m_running) return;
    hide();
}

bool FrmSetupPage::inputByUser() {
    return programState().UpdatingControls == 0;
}

void FrmSetupPage::afterInput() {
    if (CmdNext && !CmdNext->isEnabled()) General::ApplyAccessRulesCurrent();
}

void FrmSetupPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void FrmSetupPage::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        return;
    }
    CmdCancel_Click();
    event->accept();
}

// ---- Page 1 ------------------------------------------------------------------------

void FrmSetupIni::activationReads() {
    // The service mode also for a configuration from a file; the fail position only
    // after a good service-mode read.
    if (readByte(DSModule::kIdxServiceMode) && !fromFile()) readByte(DSModule::kIdxFailPosition);
}

void FrmSetupIni::CmbCfg_Param_48_Click() {
    if (!inputByUser()) return;
    DatiModificati = true;
    afterInput();
}

void FrmSetupIni::CmdNext_Click() {
    if (running()) return;
    const Running running(*this);
    if (DatiModificati && !mayGoOn(writeByte(DSModule::kIdxFailPosition,
                                             DSModule::GetData_CmbCfg_Param(DSModule::kIdxFailPosition))))
        return;
    // Pages 3 to 5 open with the device's values.
    if (!fromFile() && readByte(kIdxActuatorType) && readByte(kIdxActuatorSize)) readByte(kIdxBoosters);
    SetupWizard::ShowPage(FrmSetupPosSens::instance(), this);
}

void FrmSetupIni::CmdPrev_Click() {
    CmdCancel_Click();
}

// ---- Page 2 ------------------------------------------------------------------------

void FrmSetupPosSens::activationReads() {
    if (fromFile()) return;
    // Only what the main window does not show yet, each read after a good one.
    const frmMain* main = frmMain::instance();
    for (int16_t index : {kIdxSensorLow, kIdxSensorHigh, kIdxSensorReading}) {
        const QLineEdit* box = main ? main->TCfg_Param(index) : nullptr;
        if (box && GestGen::IsNumeric(box->text())) continue;
        if (!readLong(index)) return;
    }
}

void FrmSetupPosSens::CmdPosSensorAdjust_Click() {
    Seams::ShowPressurizeAB(SetupWizard::SensorAdjustPlace(frameGeometry()));
}

void FrmSetupPosSens::CmdNext_Click() {
    if (running()) return;
    SetupWizard::ShowPage(FrmSetupActSize::instance(), this);
}

void FrmSetupPosSens::CmdPrev_Click() {
    if (running()) return;
    SetupWizard::ShowPage(FrmSetupIni::instance(), this);
}

// ---- Page 3 ------------------------------------------------------------------------

void FrmSetupActSize::activationReads() {
    if (!DSModule::CheckData_SliCfg_Param_84() && !fromFile()) readByte(kIdxActuatorSize);
}

void FrmSetupActSize::SliCfg_Param_84_Scroll() {
    if (!inputByUser()) return;
    DatiModificati = true;
    // The position the thumb is moving to (the value follows after the action).
    DSModule::SetText_SliCfg_Param_84(int16_t(SliCfg_Param_84->sliderPosition()));
    DSModule::SetValue_CckCfg_Param_84(0);
    afterInput();
}

void FrmSetupActSize::CckCfg_Param_84_Click() {
    if (!inputByUser()) return;
    DatiModificati = true;
    afterInput();
}

void FrmSetupActSize::CmdNext_Click() {
    if (running()) return;
    const Running running(*this);
    if (DatiModificati && !mayGoOn(writeByte(kIdxActuatorSize, DSModule::GetData_SliCfg_Param_84()))) return;
    SetupWizard::ShowPage(FrmSetupActType::instance(), this);
}

void FrmSetupActSize::CmdPrev_Click() {
    if (running()) return;
    SetupWizard::ShowPage(FrmSetupPosSens::instance(), this);
}

// ---- Page 4 ------------------------------------------------------------------------

void FrmSetupActType::activationReads() {
    if (DSModule::GetData_OptCfg_Param(kIdxActuatorType) < 0 && !fromFile()) readByte(kIdxActuatorType);
    UpdateHelp(DSModule::GetData_OptCfg_Param(kIdxActuatorType));
}

void FrmSetupActType::OptCfg_Param_81_Click(int index) {
    if (!inputByUser()) return;
    DatiModificati = true;
    UpdateHelp(index);
    afterInput();
}

void FrmSetupActType::UpdateHelp(int code) {
    const SetupWizard::ActTypeHelp help = SetupWizard::ActTypeHelpFor(code);
    for (int i = 0; i < 4; ++i)
        LabelHelp(i)->setText(help.lines[size_t(i)]);
    PictureHelp->setVisible(help.picture);
    ImageSingleHelp->setVisible(help.singleImage);
    ImageDoubleHelp->setVisible(help.doubleImage);
}

void FrmSetupActType::CmdNext_Click() {
    if (running()) return;
    const Running running(*this);
    if (DatiModificati &&
        !mayGoOn(writeByte(kIdxActuatorType, DSModule::GetData_OptCfg_Param(kIdxActuatorType))))
        return;
    SetupWizard::ShowPage(FrmSetupBoostType::instance(), this);
}

void FrmSetupActType::CmdPrev_Click() {
    if (running()) return;
    SetupWizard::ShowPage(FrmSetupActSize::instance(), this);
}

// ---- Page 5 ------------------------------------------------------------------------

namespace {

// The normal supply pressure from a reading of the live pressures taken now. False
// when a request failed and the page must stay. A reading that is missing or lies
// outside 0..10 bar is not written: the user is told and goes on.
bool writeNormalSupplyPressure() {
    FrmSetupNSupplyPress& supply = FrmSetupNSupplyPress::instance();
    QLineEdit* reading = supply.TELABVAR(1);
    const QString lastReading = reading->text();
    // Only what this read brings counts: an older reading may no longer hold.
    reading->clear();
    const bool read = Seams::HARTRunRequest(kReadVariables, kPressureGroup, QString(), kMaxRetry);
    const QString text = reading->text();
    if (text.isEmpty()) reading->setText(lastReading);
    if (!read) return mayGoOn(false);

    QLineEdit* normal = supply.TCfg_Param_82;
    const QString before = normal->text();
    bool usable = GestGen::IsNumeric(text);
    if (usable) {
        DSModule::SetData_TCfg_Param_82(GestGen::ValDouble(text));
        usable = DSModule::CheckData_TCfg_Param_82();
    }
    if (!usable) {
        // The box keeps the value the device holds.
        normal->setText(before);
        General::MsgBoxMessage(SetupWizard::SupplyPressureNotice(text), 48, QStringLiteral("Set-up Wizard"),
                               false);
        return true;
    }
    if (request(132, kIdxSupplyPressure,
                SetupWizard::SupplyPressureWriteText(DSModule::GetData_TCfg_Param_82())))
        return true;
    normal->setText(before);
    return mayGoOn(false);
}

} // namespace

void FrmSetupBoostType::activationReads() {
    if (DSModule::GetData_OptCfg_Param(kIdxBoosters) < 0 && !fromFile()) readByte(kIdxBoosters);
    UpdateHelp(DSModule::GetData_OptCfg_Param(kIdxBoosters));
}

void FrmSetupBoostType::OptCfg_Param_85_Click(int index) {
    if (!inputByUser()) return;
    DatiModificati = true;
    UpdateHelp(index);
    afterInput();
}

void FrmSetupBoostType::UpdateHelp(int code) {
    const bool shown = SetupWizard::BoosterHelpShown(code);
    LabelHelp(0)->setVisible(shown);
    LabelHelp(1)->setVisible(shown);
    PictureHelp->setVisible(shown);
}

void FrmSetupBoostType::CmdNext_Click() {
    if (running()) return;
    const Running running(*this);
    if (DatiModificati && !mayGoOn(writeByte(kIdxBoosters, DSModule::GetData_OptCfg_Param(kIdxBoosters))))
        return;
    if (!fromFile() && !writeNormalSupplyPressure()) return;
    SetupWizard::ShowPage(FrmSetupTune::instance(), this);
}

void FrmSetupBoostType::CmdPrev_Click() {
    if (running()) return;
    SetupWizard::ShowPage(FrmSetupActType::instance(), this);
}

// ---- Self-tune page ----------------------------------------------------------------

void FrmSetupTune::Form_Activate() {
    if (General::OperationBusy(OpSelfTune)) {
        // The refresh watches the running self-tune. Another operation that runs now
        // turns it on again when it ends; it is not ended from here.
        const ProgramState& s = programState();
        bool otherBusy = false;
        for (int kind = 0; kind < OperationKindCount; ++kind)
            otherBusy = otherBusy || (kind != OpSelfTune && s.OperationBusy[size_t(kind)]);
        if (!otherBusy)
            if (InterlockHost* host = General::GetInterlockHost()) host->setTimerRefreshEnabled(true);
    }
    General::ApplyAccessRulesCurrent();
    if (CmdStart->isEnabled()) CmdStart->setFocus();
}

void FrmSetupTune::CmdStart_Click() {
    int option = -1;
    for (int i = 0; i < 3 && option < 0; ++i)
        if (OptSetupTune(i)->isChecked()) option = i;
    const std::optional<SetupWizard::TuneKind> kind =
        SetupWizard::TuneKindFor(option, General::FirmwareMinorAtLeast3());
    LabelTipoCalib->setText(kind ? kind->name : QString());
    FrmAlertCal& confirm = FrmAlertCal::instance();
    if (!kind) {
        // Nothing to confirm: an open self-tune confirmation must not start an earlier choice.
        if (confirm.isVisible() && confirm.NumAlertCal() == 1) confirm.CmdCancel_Click();
        return;
    }
    confirm.setAlert(SetupWizard::SelfTuneAlert(*kind),
                     AccessSource{CmdStart->objectName(), AccessWindows::FrmSetupTune});
    confirm.CmdCalibration->setText(QStringLiteral("Start Calibration"));
    confirm.ShowModeless();
}

void FrmSetupTune::CmdAbort_Click() {
    if (running()) return;
    const Running running(*this);
    const QString abort = RequestCodes::WriteText(RequestAbort);
    if (frmMain* main = frmMain::instance())
        if (QLineEdit* box = main->TCfg_Param(RequestCodes::RequestRegisterIndex)) box->setText(abort);
    // A good write: the device reports the abort through the progress and the refresh
    // ends the operation. A failed one ends it here, so that the page becomes usable
    // again even when the device cannot be reached.
    if (!request(130, RequestCodes::RequestRegisterIndex, abort) && General::OperationBusy(OpSelfTune))
        General::EndSetupTune(General::kTuneUserAbort);
}

void FrmSetupTune::CmdPrev_Click() {
    if (running()) return;
    SetupWizard::ShowPage(FrmSetupBoostType::instance(), this);
}

void FrmSetupTune::closeEvent(QCloseEvent* event) {
    if (!CmdCancel->isEnabled() || running()) {
        event->ignore();
        return;
    }
    FrmSetupPage::closeEvent(event);
}
