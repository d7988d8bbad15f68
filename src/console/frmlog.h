// "EVENT LOG": the event list with Clear and OK. One window for the whole run; closing
// it only hides it. OK also takes the alert off the diagnostics button.
#pragma once

#include <QDialog>

class QLabel;
class QListView;
class QPushButton;

class FrmLog : public QDialog {
    Q_OBJECT
public:
    // The one event-list window, created on first use and released with the application.
    static FrmLog& instance();

    explicit FrmLog(QWidget* parent = nullptr);

    QLabel* LbListEvents = nullptr;
    QListView* ListEvents = nullptr;
    QPushButton* CmdClear = nullptr;
    QPushButton* CmdOK = nullptr;

private:
    void selectNewest();
};

namespace General {

// Shows the event list modally (the main window's CmdDiag).
void ShowEventLog();

} // namespace General
