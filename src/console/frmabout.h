// The versions window "Versions Info": this tool's version, the serial-link
// library's, the positioner's firmware and minimum required tool version, its HART
// and device revisions and its calibration data source, the compatibility messages
// and the recommended tool version with "Run". Lives for the whole run;
// instance() creates it hidden on first use, "OK" and Esc hide it again.
#pragma once

#include "console/general_versions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    static frmAbout& instance();
    frmAbout();

    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtQVVersion = nullptr;
    QLineEdit* txtQVlibVersion = nullptr;
    QLineEdit* TCfg_Param_83 = nullptr; // firmware version text
    QLineEdit* TCfg_Param_90 = nullptr; // minimum required tool version
    QLineEdit* THARTRevision = nullptr; // "6.0" until a command-0 reply
    QLineEdit* TDeviceRevision = nullptr;
    QLineEdit* TClDataSource = nullptr;
    // The labels on the left of the boxes, by the names the report reads them with.
    QLabel* LbQVVersion = nullptr;
    QLabel* LbQVlibVersion = nullptr;
    QLabel* LCfg_Param_83 = nullptr;
    QLabel* LCfg_Param_90 = nullptr;
    QLabel* LbHARTRevision = nullptr;
    QLabel* LbDeviceRevision = nullptr;
    QLabel* LbClDataSource = nullptr;
    QListWidget* LstMessage = nullptr;
    QLabel* LbRecommQVExeName = nullptr;
    QLineEdit* txtRecommQVExeName = nullptr;
    QPushButton* cmdRUN = nullptr; // "Run": default and cancel button
    QPushButton* CmdOK = nullptr;

    // The background of a version box: the window's or a state colour.
    void SetBoxColour(QLineEdit* box, General::BoxColour colour);
    // The recommended version's box, its label and "Run": shown and Run enabled only
    // with a name.
    void ShowRecommended(bool shown);
    // Brings the window up modeless after a check found a problem, OK in focus.
    void PopUp();

    void CmdOK_Click();  // hides the window
    void cmdRUN_Click(); // ends this tool and starts the recommended version

protected:
    // Enter belongs to "Run" (the default button) unless OK has the focus; Esc closes
    // the window like OK and never ends the tool.
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
};
