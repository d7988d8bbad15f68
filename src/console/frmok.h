// The small result window: the caller sets LblStato and shows it modeless; OK only
// hides it (the window stays loaded for the next result).
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frmOK : public QWidget {
    Q_OBJECT
public:
    // The one result window, created on first use.
    static frmOK& instance();

    explicit frmOK(QWidget* parent = nullptr);

    QLabel* LblStato = nullptr;   // bold, centred
    QPushButton* CmdOK = nullptr; // "OK"

    void CmdOK_Click();
};
