// frmMain as the host of the HART link: the codec and the request engine reach the
// window's controls through these members, and the window's request procedures
// hand themselves to the engine.
#include "console/frmmain.h"
#include "link/portlink.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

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

void frmMain::SetDiagText(DiagBox box, const QString& text) {
    QLineEdit* shown = nullptr;
    switch (box) {
    case DiagBox::Comando:
        shown = txtComando;
        break;
    case DiagBox::ResponseCode:
        shown = txtResponseCode;
        break;
    case DiagBox::DeviceStatus:
        shown = txtDeviceStatus;
        break;
    case DiagBox::ErrorCode:
        shown = txtErrorCode;
        break;
    }
    // Every request sets all four; most often to what they show already, which would
    // lay the text out and paint the box again for nothing.
    if (shown && shown->text() != text) shown->setText(text);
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
