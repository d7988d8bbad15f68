// The data recorder "Data Recording": writes the live values (DevVar) to a CSV file at
// its own period, whatever else runs; it sends nothing to the device. One window with
// two views: the status view (OptionRec 1) shows the state, the recording time and the
// number of records as they were when the window became active; the start/stop view
// (OptionRec 2) takes the file and the period and starts or stops the recording.
//
// Hiding the window (Hide, or its close box) leaves a recording running. The recording
// stops at 50000 records, on a write error (with a message), and at the program's exit,
// which closes the file; every stop shows "Start" and "Recording stopped" at once. A
// start over a file that holds data asks first, unless Change has just chosen that file. A relative file name is resolved against the recording folder
// (the user's documents), never the program folder, which an installed tool cannot
// write.
#pragma once

#include <QFile>
#include <QWidget>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
namespace Recorder {
class Clock;
}

class FrmCfgRec : public QWidget {
    Q_OBJECT
public:
    enum State : int16_t { Idle = 1, Recording = 2, Stopped = 3 };
    enum View : int16_t { StatusView = 1, StartStopView = 2 };

    // The window of the run, created hidden on first use; existing() does not create it.
    static FrmCfgRec& instance();
    static FrmCfgRec* existing();
    FrmCfgRec();
    ~FrmCfgRec() override;

    // The menu entries: OptionRec := view, then the window shown modeless.
    static void ShowView(int16_t view);
    // The exit: a running recording stops and its file is closed.
    static void CloseAtExit();

    // The view the window shows (set before showing it).
    void setOptionRec(int16_t view) { m_optionRec = view; }
    int16_t OptionRec() const { return m_optionRec; }
    State RecState() const { return m_state; }
    int RecordCount() const { return m_count; }
    // The file of the recording running or last run (absolute).
    QString RecordingPath() const { return m_file.fileName(); }

    // Where relative file names go; the user's documents folder unless set (tests).
    static QString RecordingFolder();
    static void SetRecordingFolder(const QString& folder);
    // The clock of the time column; nullptr puts the process's steady clock back.
    void setClock(const Recorder::Clock* clock);

    // Handlers (the tests call them as the events would).
    void Form_Activate();
    void CmdSS_Click();
    void CmdChange_Click();
    void CmdHide_Click();
    void TimerRec_Timer();

    QLineEdit* TFileRec = nullptr;
    QPushButton* CmdChange = nullptr;
    QLineEdit* TFreqRec = nullptr;
    QPushButton* CmdSS = nullptr;
    QPushButton* CmdHide = nullptr;
    QGroupBox* FrmStatusRec = nullptr;
    QLineEdit* TDescStatusRec = nullptr;
    QLineEdit* TTimeRec = nullptr;
    QLineEdit* TNumRec = nullptr;
    QLabel* LMaxRec = nullptr;
    QProgressBar* PrgBarRec = nullptr;
    QTimer* TimerRec = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowRecState();
    void UpdateRecStatus();
    bool CheckFileRec();
    bool CheckFreqRec();
    // The file the name in TFileRec means (absolute).
    QString targetPath() const;
    // Whether a recording may empty the file at path: a new or empty file, the file chosen
    // through Change, or the user's Yes to the question.
    bool MayOverwrite(const QString& path);
    void StartRec();
    bool SalvaFileRec();
    void StopRec();
    void setCount(int count);
    double elapsedSeconds() const;

    int16_t m_optionRec = StartStopView;
    State m_state = Idle;
    int m_count = 0;
    QFile m_file;
    QString m_chosenPath; // chosen through Change and not recorded to since
    const Recorder::Clock* m_clock = nullptr;
    int64_t m_startMs = 0;
};
