// The last page of the set-up wizard: shown by the refresh list when the self-tune has
// completed, with the self-tune's name in its heading. Finish stores the settings in
// the device and returns it to service (or to manual); when one of the two writes
// fails the page stays, says which, and Finish can be tried again (or the page left
// with Cancel, writing nothing more). After Finish its next showing starts from the
// design state.
#pragma once

#include <QWidget>

class QCheckBox;
class QCloseEvent;
class QEvent;
class QLabel;
class QPushButton;

class FrmSetupEnd : public QWidget {
    Q_OBJECT
public:
    // The one end page, created hidden on first use.
    static FrmSetupEnd& instance();
    FrmSetupEnd();

    QLabel* LabelTipoTune = nullptr;   // "Self Tune completed."
    QCheckBox* CckInService = nullptr; // "Return positioner to INSERVICE", checked
    QLabel* LbFinishError = nullptr;   // red, hidden: the step of Finish that failed
    QPushButton* CmdPrev = nullptr;    // "< Previous"
    QPushButton* CmdCancel = nullptr;  // "Cancel"
    QPushButton* CmdFinish = nullptr;  // "Finish"

    // Each time the page becomes the active window (tests call it directly): Previous
    // and Cancel disabled (Cancel stays usable after a failed Finish), the focus to Finish.
    void Form_Activate();
    void CmdFinish_Click();
    void CmdCancel_Click();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override; // the page has no close box

private:
    void resetToDesign();
    void finishFailed(const QString& text);
    bool m_running = false;
    bool m_failed = false;
};
