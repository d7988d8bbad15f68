// frmMain as the host of the HART link: the codec and the request engine reach the
// window's controls through these members, and the window's request procedures
// hand themselves to the engine.
#include "console/frmmain.h"
#include "link/paint_pacing.h"
#include "link/portlink.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <utility>

bool frmMain::HARTRunRequest(int16_t command, int32_t parameter, const QString& data, int16_t maxretry) {
    return m_Packet && RequestEngine::HARTRunRequest(*this, command, parameter, data, maxretry);
}

RequestOutcome frmMain::RunRequest(int16_t commandOUT, int32_t parameter, const QString& data,
                                   int16_t maxretry, RequestOrigin cmdtype) {
    if (!m_Packet) return RequestOutcome::Failed;
    return RequestEngine::RunRequest(*this, commandOUT, parameter, data, maxretry, cmdtype);
}

bool frmMain::ResetSeriale() {
    return m_Packet && RequestEngine::ResetSeriale(*m_Packet);
}

bool frmMain::InizializzaSeriale() {
    return m_Packet && PortLink::InizializzaSeriale(*m_Packet);
}

void frmMain::DeinizializzaSeriale() {
    if (m_Packet) PortLink::DeinizializzaSeriale(*m_Packet);
}

QString frmMain::PollingAddressText() const {
    return txtPollingAddress->text();
}

QString frmMain::LongAddressText() const {
    return txtLongAddress->text();
}

namespace {
QLineEdit* diagBox(const std::array<QLineEdit*, 4>& boxes, DiagBox box) {
    return boxes[static_cast<std::size_t>(box)];
}
} // namespace

void frmMain::SetDiagText(DiagBox box, const QString& text) {
    const std::size_t i = static_cast<std::size_t>(box);
    if (i >= m_diagHeld.size()) return;
    if (PaintPacing::PaintsHeld()) {
        // Nothing is painted before the held paints are let through: the box takes
        // its last text then.
        m_diagHeld[i] = text;
        m_diagHeldSet[i] = true;
        if (!m_diagHookSet) {
            m_diagHookSet = true;
            PaintPacing::BeforePaint(this, [this] { GiveHeldDiagTexts(); });
        }
        return;
    }
    GiveHeldDiagTexts();
    QLineEdit* shown = diagBox({txtComando, txtResponseCode, txtDeviceStatus, txtErrorCode}, box);
    // Every request sets all four; most often to what they show already, which would
    // lay the text out and paint the box again for nothing.
    if (shown && shown->text() != text) shown->setText(text);
}

void frmMain::GiveHeldDiagTexts() {
    const std::array<QLineEdit*, 4> boxes{txtComando, txtResponseCode, txtDeviceStatus, txtErrorCode};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!m_diagHeldSet[i]) continue;
        m_diagHeldSet[i] = false;
        const QString text = std::exchange(m_diagHeld[i], QString());
        if (boxes[i] && boxes[i]->text() != text) boxes[i]->setText(text);
    }
}

QString frmMain::HARTModeText() const {
    return CmbHARTMode->currentText();
}

void frmMain::SelectHARTMode(int index) {
    CmbHARTMode->setCurrentIndex(index);
}

bool frmMain::AskYesNoCancel(const QString& title, const QString& text) {
    return QMessageBox::question(this, title, text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) ==
           QMessageBox::Yes;
}

void frmMain::SetWaitPointer(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}
