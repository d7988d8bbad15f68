// frmMain's versions window entry and the device search: "&Help" / "&Info" shows the
// versions window, "Poll Device" sends the identity command 0 in a short frame to one
// polling address after the other until a device answers. The search drives the
// frame object directly (no retries or resynchronisation of the request engine) and
// runs as the polling operation with the wait window, whose "Abort" ends it.
#include "console/frmmain.h"

#include "console/dsmodule_binding.h"
#include "console/frmabout.h"
#include "console/frmok.h"
#include "console/general_indicators.h"
#include "console/frmwait.h"
#include "console/polling.h"
#include "model/program_state.h"
#include "link/util.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>

namespace {

// A search is running: the button is enabled again by every try that meets silence,
// and a second search started from there would end the first one as aborted.
bool searchRunning = false;

// No device answered: what the window shows of the device that was there before
// (identity and live values) is emptied, as it is before the first download.
void forgetShownDevice(frmMain& w) {
    for (QLineEdit* box : {w.txtHARTTag, w.txtHARTDesc, w.txtHARTDate, w.txtHARTMessage})
        box->clear();
    for (QLabel* label : {w.LbTag, w.LbDesc, w.LbMessage})
        label->clear();
    DSModule::ClearDevVars();
    DSModule::ClearElabVars();
    General::InitActPosBar();
    General::InitReqPosBar();
}

} // namespace

void frmMain::MnuInfo_Click() {
    frmAbout& about = frmAbout::instance();
    about.txtTitle->setText(programState().MainTitle);
    about.show();
    about.raise();
    about.activateWindow();
}

void frmMain::CmdPoll_Click() {
    const ProgramState& s = programState();
    if (s.ComPortNumber < 1 || !m_Packet || General::ExitBegun() || searchRunning) return;
    searchRunning = true;
    const auto searchEnded = qScopeGuard([] { searchRunning = false; });

    General::BeginOperation(OpPoll);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowWaitWindow(QStringLiteral("Device Polling"));

    const int last = Polling::LastAddress(frmAbout::instance().THARTRevision->text());
    const auto running = [] { return General::OperationBusy(OpPoll) && !General::ExitBegun(); };
    clsPacket& packet = *m_Packet;
    bool failed = true;
    for (int i = 0; i <= last && failed && running();) {
        packet.ResetRequestLongAddress();
        txtPollingAddress->setText(QString::number(i));
        txtComando->setText(QStringLiteral("0"));
        // Ticks and clicks run here; "Abort" is noticed before the tries.
        QCoreApplication::processEvents();
        for (int attempt = 0; attempt < Polling::TriesPerAddress && failed && running(); ++attempt) {
            txtErrorCode->clear();
            const QString address = txtPollingAddress->text();
            packet.Prepare(0, 0, QString());
            packet.Complete(0, address, false);
            packet.SendRec(0, address, false);
            // A good reply without the identity data names no device.
            failed = packet.GetError() != PacketOk || txtLongAddress->text().trimmed().isEmpty();
            txtResponseCode->setText(Util::Hex2(packet.GetResponseCode()));
            txtDeviceStatus->setText(Util::Hex2(packet.GetDeviceStatus()));
            txtErrorCode->setText(Util::Hex2(packet.GetErrorCode()));
        }
        ++i;
        FrmWait::instance().SetProgress(Polling::ProgressPercent(i, last + 1));
    }

    const bool busy = General::OperationBusy(OpPoll);
    // Whatever answered before, no device is identified after a search that found none.
    if (failed) packet.ResetRequestLongAddress();
    if (failed && busy && !General::ExitBegun()) forgetShownDevice(*this);
    QApplication::restoreOverrideCursor();
    const bool exiting = General::ExitBegun();
    if (!exiting) General::EndOperation(OpPoll);

    QString result;
    if (!failed)
        result = Polling::FoundText(txtPollingAddress->text());
    else if (busy && !exiting)
        result = Polling::NotFoundText();
    else
        result = Polling::AbortedText();
    EndWaitWindow(result, !exiting);
}
