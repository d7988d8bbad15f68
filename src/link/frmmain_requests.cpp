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
    switch (box) {
    case DiagBox::Comando:
        txtComando->setText(text);
        break;
    case DiagBox::ResponseCode:
        txtResponseCode->setText(text);
        break;
    case DiagBox::DeviceStatus:
        txtDeviceStatus->setText(text);
        break;
    case DiagBox::ErrorCode:
        txtErrorCode->setText(text);
        break;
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
