// "Select Communication": the modal window of every start in which the user picks
// the serial port, the communication mode and the automatic option. OK stores the
// choice in the program state and the settings; closing the window any other way
// leaves CommSetupCancelled set, and start-up then ends the program silently.
#pragma once

#include <QComboBox>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The port list: opening its drop-down first lists the present ports again.
class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void popupAboutToShow();
};

class FrmSelezione : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxPort = 50;

    // Loading fills the lists from the present ports and the saved choice.
    explicit FrmSelezione(QWidget* parent = nullptr);

    QGroupBox* FrameComPort = nullptr;
    PortComboBox* CmbPorta = nullptr;
    QComboBox* CmbModalita = nullptr;
    QGroupBox* FrameOptions = nullptr;
    QCheckBox* CkAutoComm = nullptr;
    QPushButton* CmdConferma = nullptr;
    // Shown while the port list holds only "NOPORT": how to map a serial port.
    QLabel* LbNoPort = nullptr;

    // The text of LbNoPort.
    static QString NoPortText();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void load();
    void showNoPortLine();
    void CmdConferma_Click();
};
