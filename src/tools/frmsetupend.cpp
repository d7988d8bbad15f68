/*
 * Builds the closing page of the wizard and runs Finish as two device writes in a fixed order,
 * first the store request and then the service mode. A failure of either goes through one exit
 * that shows the reason, keeps the page open and enables Cancel. The running flag turns away
 * clicks on Finish and Cancel while the writes are in progress, and the failed flag carries the
 * state of Cancel over to later activations. Both ways out hide the page and then reset its
 * controls, because the same instance is shown again.
 */
#include "tools/frmsetupend.h"

#include "model/dsmodule_catalogue.h"
#include "model/dsmodule_texts.h"
#include "console/calib_requests.h"
#include "console/frmmain.h"
#include "link/hart_request_seam.h"
#include "model/program_state.h"
#include "console/window_instance.h"
#include "tools/setup_wizard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int16_t kMaxRetry = 5;
// Used by the constructor and by resetToDesign, so a heading put in for one self-tune does not
// carry over to the next.
const QString kDesignHeading = QStringLiteral("Self Tune completed.");

} // namespace

FrmSetupEnd& FrmSetupEnd::instance() {
    return WindowInstance::get<FrmSetupEnd>();
}

// CustomizeWindowHint drops the default title-bar buttons, and the title alone is asked for, hence
// no close box.
FrmSetupEnd::FrmSetupEnd() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmSetupEnd"));
    setWindowTitle(QStringLiteral("Set-up Wizard"));

    LabelTipoTune = new QLabel(kDesignHeading, this);
    LabelTipoTune->setObjectName(QStringLiteral("LabelTipoTune"));
    QFont bold = LabelTipoTune->font();
    bold.setBold(true);
    LabelTipoTune->setFont(bold);

    CckInService = new QCheckBox(QStringLiteral("Return positioner to INSERVICE"), this);
    CckInService->setObjectName(QStringLiteral("CckInService"));
    CckInService->setChecked(true);

    LbFinishError = new QLabel(this);
    LbFinishError->setObjectName(QStringLiteral("LbFinishError"));
    LbFinishError->setStyleSheet(QStringLiteral("color: red;"));
    LbFinishError->setWordWrap(true);
    LbFinishError->hide();

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    CmdPrev = button("CmdPrev", "< Previous");
    CmdCancel = button("CmdCancel", "Cancel");
    CmdFinish = button("CmdFinish", "Finish");

    auto* v = new QVBoxLayout(this);
    v->addWidget(LabelTipoTune);
    v->addWidget(new QLabel(QStringLiteral("The Set-up Wizard is now complete."), this));
    v->addWidget(new QLabel(QStringLiteral("Click Finish to exit the Set-up Wizard."), this));
    v->addStretch(1);
    v->addWidget(CckInService);
    v->addWidget(LbFinishError);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {CmdPrev, CmdCancel, CmdFinish})
        buttons->addWidget(b);
    v->addLayout(buttons);
    resize(560, 400);

    connect(CmdFinish, &QPushButton::clicked, this, &FrmSetupEnd::CmdFinish_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmSetupEnd::CmdCancel_Click);
}

void FrmSetupEnd::Form_Activate() {
    CmdPrev->setEnabled(false);
    // Without m_failed, switching to another window and back after a failed Finish would lock
    // Cancel again.
    CmdCancel->setEnabled(m_failed);
    CmdFinish->setFocus();
}

void FrmSetupEnd::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event also comes when the window loses activation, so the state is tested too.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void FrmSetupEnd::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void FrmSetupEnd::CmdFinish_Click() {
    if (m_running) return;
    m_running = true;
    LbFinishError->hide();
    // Store the working settings in the device.
    const QString store = RequestCodes::WriteText(RequestStoreUser);
    if (frmMain* main = frmMain::instance())
        if (QLineEdit* box = main->TCfg_Param(RequestCodes::RequestRegisterIndex)) box->setText(store);
    // The store goes first: when it fails, the service mode has not been touched.
    if (!Seams::HARTRunRequest(130, DSModule::GetHARTParNum(RequestCodes::RequestRegisterIndex), store,
                               kMaxRetry)) {
        finishFailed(SetupWizard::FinishFailureText(SetupWizard::FinishStep::Store, 0));
        return;
    }
    const int mode =
        CckInService->isChecked() ? DSModule::ServiceInService : DSModule::ServiceOutOfServiceManual;
    // A failure here comes after a good store; trying Finish again sends both writes once more.
    if (!Seams::HARTRunRequest(132, DSModule::GetHARTParNum(DSModule::kIdxServiceMode), QString::number(mode),
                               kMaxRetry)) {
        finishFailed(SetupWizard::FinishFailureText(SetupWizard::FinishStep::ServiceMode, mode));
        return;
    }
    ProgramState& s = programState();
    if (s.AutoCommEnabled) s.DownloadPending = true; // the main window downloads again when next active
    m_running = false;
    // Hidden before the reset, so the user does not see the heading and the tick change.
    hide();
    resetToDesign();
}

// Clearing m_running lets Finish be tried again. Cancel is enabled here because the page stays
// active and Form_Activate need not run.
void FrmSetupEnd::finishFailed(const QString& text) {
    m_running = false;
    m_failed = true;
    LbFinishError->setText(text);
    LbFinishError->show();
    CmdCancel->setEnabled(true);
}

void FrmSetupEnd::CmdCancel_Click() {
    if (m_running) return;
    hide();
    resetToDesign();
}

void FrmSetupEnd::resetToDesign() {
    m_failed = false;
    LabelTipoTune->setText(kDesignHeading);
    CckInService->setChecked(true);
    LbFinishError->hide();
    LbFinishError->clear();
    CmdPrev->setEnabled(true);
    CmdCancel->setEnabled(true);
}
