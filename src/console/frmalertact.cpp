/*
 * Asks the user to confirm one of two actions and carries it out on Yes. The caller sets the
 * action number and its source with setActivity before showing the window, activation fills in the
 * matching texts, and CmdYes_Click checks the access rules again before it acts. The position
 * sensor adjustment opens another window, while the factory restore sends a request to the device.
 * A running flag makes both buttons inert until that work is over.
 */
#include "console/frmalertact.h"

#include "model/dsmodule_catalogue.h"
#include "console/calib_seams.h"
#include "console/frmmain.h"
#include "console/frmok.h"
#include "console/sendpar_logic.h"
#include "link/hart_request_seam.h"
#include "model/program_state.h"
#include "console/window_instance.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kMaxRetry = 5;
// The sensor adjustment window opens at main top + 0.53 x height, left + 2/3 x width.
constexpr ParamEditor::Placement kPressurizeABPlace{53, 100, 2, 3};

} // namespace

FrmAlertAct& FrmAlertAct::instance() {
    return WindowInstance::get<FrmAlertAct>();
}

FrmAlertAct::FrmAlertAct(QWidget* parent) : AlertWindow(QStringLiteral("FrmAlertAct"), parent) {
    LbActivity = line("LbActivity");
    LbSure = line("LbSure", QStringLiteral("Are you sure ?"));
    LbWarning = line("LbWarning");
    CmdYes = button("CmdYes", QStringLiteral("Yes"));
    CmdNo = button("CmdNo", QStringLiteral("No"));
    PictureAlert = layOut("PictureAlert", QStyle::SP_MessageBoxQuestion, {LbActivity, LbSure, LbWarning},
                          {CmdYes, CmdNo});
    resize(380, 160);

    connect(CmdYes, &QPushButton::clicked, this, &FrmAlertAct::CmdYes_Click);
    connect(CmdNo, &QPushButton::clicked, this, &FrmAlertAct::CmdNo_Click);
}

// Just stores the values. The lines on screen change at the next activation, so this has to be
// called before the window is shown.
void FrmAlertAct::setActivity(int16_t numAlertAct, std::optional<AccessSource> source) {
    m_num = numAlertAct;
    m_source = std::move(source);
}

void FrmAlertAct::Form_Activate() {
    const CalibRequests::ActivityTexts texts = CalibRequests::ActivityTextsFor(m_num);
    // A number without texts leaves the previous lines standing.
    if (!texts.LbActivity.isEmpty()) {
        LbActivity->setText(texts.LbActivity);
        LbWarning->setText(texts.LbWarning);
    }
    // No gets the focus at each activation, so a stray key press does not confirm.
    CmdNo->setFocus();
}

void FrmAlertAct::CmdNo_Click() {
    if (m_running) return;
    close();
}

void FrmAlertAct::CmdYes_Click() {
    if (m_running) return;
    if (!AccessRules::stillAllowed(m_source)) {
        // The confirmation no longer holds: it goes, and the event list says why.
        QString activity = LbActivity->text();
        activity.remove(QLatin1Char(':'));
        AccessRules::ReportRefused(windowTitle() + QStringLiteral(": ") + activity.trimmed());
        close();
        return;
    }
    // From here on further clicks on Yes or No are ignored, so the request cannot be started twice
    // and the window is not closed under it.
    m_running = true;
    frmMain* main = frmMain::instance();
    switch (m_num) {
    case CalibRequests::ActivityPosSensorAdjust:
        if (main) Seams::ShowPressurizeAB(ParamEditor::Place(kPressurizeABPlace, main->frameGeometry()));
        break;
    case CalibRequests::ActivityFactoryRestore: {
        // The same text goes into the register's box and into the request. Without a main window
        // the box is skipped, but the request is still sent.
        const QString code = RequestCodes::WriteText(RequestRestoreFactory);
        if (main)
            if (QLineEdit* box = main->TCfg_Param(RequestCodes::RequestRegisterIndex)) box->setText(code);
        // The success window and the pending download depend on the reply. After a failed request
        // this handler shows nothing itself and the confirmation closes as usual.
        if (Seams::HARTRunRequest(130, DSModule::GetHARTParNum(RequestCodes::RequestRegisterIndex), code,
                                  kMaxRetry)) {
            frmOK& ok = frmOK::instance();
            ok.LblStato->setText(QStringLiteral("Restore completed successfully"));
            ok.show();
            // The next activation of the main window downloads the restored configuration.
            if (programState().AutoCommEnabled) programState().DownloadPending = true;
        }
        break;
    }
    // Any other number sends nothing, so Yes then simply closes the window.
    default:
        break;
    }
    m_running = false;
    close();
}
