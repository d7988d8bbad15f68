// "Waiting": the progress window of download, upload and polling. The caller
// places it, sets the activity text and the bar, shows it modeless, moves the bar
// in its loop and hides it at the end. "Abort" clears the busy flags of those three
// operations and both request flags, so the running loop ends as aborted at its next
// check and a request in its retry loop stops before its next attempt.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmWait : public QWidget {
    Q_OBJECT
public:
    // The one wait window, created on first use.
    static FrmWait& instance();

    explicit FrmWait(QWidget* parent = nullptr);

    QLabel* lblAttivita = nullptr;           // bold activity text
    QProgressBar* ProgressBarWait = nullptr; // 0..100
    QPushButton* CmdAbort = nullptr;         // "Abort"

    void CmdAbort_Click();
    // ProgressBarWait := percent, painted with the window's next paint (a progress bar
    // paints at once at every value; a download sets one per request).
    void SetProgress(int percent);
};

// The flags "Abort" clears, each only when it is set: OperationBusy of OpDownload,
// OpUpload and OpPoll, UserRequestActive and RefreshRequestActive.
void ClearAbortableFlags();
