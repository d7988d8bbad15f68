/*
 * Records programState().DevVar to a file, one line per timer tick, from a single window with a
 * start/stop view and a status view. CmdSS_Click checks the entries, StartRec opens the file and
 * starts TimerRec, each tick has SalvaFileRec write a line, and StopRec closes the file. m_state
 * and m_count carry the progress, and ShowRecState sets the controls from them, so it has to
 * follow a change of state. Hiding or closing the window leaves a recording running; it ends by
 * the button, by a tick that cannot write, by CloseAtExit or with the window's destruction.
 */
#include "trend_windows/frmcfgrec.h"

#include "model/gestgen.h"
#include "console/dialogs.h"
#include "link/eventlist.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/runerror.h"
#include "model/recorder_file.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>

namespace {

const QString kCheckTitle = QStringLiteral("Data Record");

// The QPointer turns null when the window is deleted, so existing() never returns a dangling
// pointer.
QPointer<FrmCfgRec>& theWindow() {
    static QPointer<FrmCfgRec> w;
    return w;
}

QString& folderOverride() {
    static QString folder;
    return folder;
}

QLineEdit* lockedBox(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

} // namespace

FrmCfgRec& FrmCfgRec::instance() {
    if (!theWindow()) {
        theWindow() = new FrmCfgRec;
        // Deletes the window while the application object is being torn down, as a widget must not
        // outlive it. The pointer is looked up only then, and deleting null does nothing.
        qAddPostRoutine([] { delete theWindow().data(); });
    }
    return *theWindow();
}

FrmCfgRec* FrmCfgRec::existing() {
    return theWindow().data();
}

FrmCfgRec::FrmCfgRec()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmCfgRec"));
    setWindowTitle(QStringLiteral("Data Recording"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    TFileRec = new QLineEdit(QStringLiteral("./DataRec.csv"), this);
    TFileRec->setObjectName(QStringLiteral("TFileRec"));
    TFileRec->setMinimumWidth(280);
    CmdChange = new QPushButton(QStringLiteral("Change"), this);
    CmdChange->setObjectName(QStringLiteral("CmdChange"));
    // The box holds a period in milliseconds: the starting 250 gives four records a second.
    TFreqRec = new QLineEdit(this);
    TFreqRec->setObjectName(QStringLiteral("TFreqRec"));
    TFreqRec->setAlignment(Qt::AlignRight);
    TFreqRec->setFixedWidth(80);
    grid->addWidget(new QLabel(QStringLiteral("File :"), this), 0, 0);
    grid->addWidget(TFileRec, 0, 1, 1, 2);
    grid->addWidget(CmdChange, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Freq.:"), this), 1, 0);
    grid->addWidget(TFreqRec, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("[msec]"), this), 1, 2);
    outer->addLayout(grid);

    FrmStatusRec = new QGroupBox(this);
    FrmStatusRec->setObjectName(QStringLiteral("FrmStatusRec"));
    auto* status = new QGridLayout(FrmStatusRec);
    TDescStatusRec = lockedBox(FrmStatusRec, "TDescStatusRec");
    TTimeRec = lockedBox(FrmStatusRec, "TTimeRec");
    TNumRec = lockedBox(FrmStatusRec, "TNumRec", QStringLiteral("0"));
    LMaxRec = new QLabel(FrmStatusRec);
    LMaxRec->setObjectName(QStringLiteral("LMaxRec"));
    status->addWidget(new QLabel(QStringLiteral("Status:"), FrmStatusRec), 0, 0);
    status->addWidget(TDescStatusRec, 0, 1, 1, 2);
    status->addWidget(new QLabel(QStringLiteral("Recording Time:"), FrmStatusRec), 1, 0);
    status->addWidget(TTimeRec, 1, 1, 1, 2);
    status->addWidget(new QLabel(QStringLiteral("Nr. Records:"), FrmStatusRec), 2, 0);
    status->addWidget(TNumRec, 2, 1);
    status->addWidget(LMaxRec, 2, 2);
    outer->addWidget(FrmStatusRec);
    PrgBarRec = new QProgressBar(this);
    PrgBarRec->setObjectName(QStringLiteral("PrgBarRec"));
    outer->addWidget(PrgBarRec);

    auto* buttons = new QHBoxLayout;
    CmdSS = new QPushButton(QStringLiteral("Start/Stop"), this);
    CmdSS->setObjectName(QStringLiteral("CmdSS"));
    CmdHide = new QPushButton(QStringLiteral("Hide"), this);
    CmdHide->setObjectName(QStringLiteral("CmdHide"));
    buttons->addStretch(1);
    buttons->addWidget(CmdSS);
    buttons->addWidget(CmdHide);
    outer->addLayout(buttons);

    TimerRec = new QTimer(this);
    TimerRec->setObjectName(QStringLiteral("TimerRec"));
    connect(TimerRec, &QTimer::timeout, this, &FrmCfgRec::TimerRec_Timer);
    connect(CmdSS, &QPushButton::clicked, this, &FrmCfgRec::CmdSS_Click);
    connect(CmdChange, &QPushButton::clicked, this, &FrmCfgRec::CmdChange_Click);
    connect(CmdHide, &QPushButton::clicked, this, &FrmCfgRec::CmdHide_Click);

    // Form Load
    TFreqRec->setText(QStringLiteral("250"));
    LMaxRec->setText(QStringLiteral("(Max. %1)").arg(Recorder::MaxRecords));
    // One step of the bar is one record, so m_count can be set as its value directly.
    PrgBarRec->setRange(0, Recorder::MaxRecords);
    PrgBarRec->setValue(0);
}

FrmCfgRec::~FrmCfgRec() {
    // The timer and the file still exist here, as child widgets and members go only after this
    // body, so StopRec can flush and close as usual.
    if (m_state == Recording) StopRec();
}

void FrmCfgRec::ShowView(int16_t view) {
    FrmCfgRec& w = instance();
    w.setOptionRec(view);
    w.show();
    w.raise();
    w.activateWindow();
    // Activation may not come when the window was already active.
    w.Form_Activate();
}

void FrmCfgRec::CloseAtExit() {
    // Uses existing() so that leaving the program does not create the window just to find nothing
    // recording.
    if (FrmCfgRec* w = existing(); w && w->m_state == Recording) w->StopRec();
}

QString FrmCfgRec::RecordingFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return Dialogs::DocumentsFolder();
}

void FrmCfgRec::SetRecordingFolder(const QString& folder) {
    folderOverride() = folder;
}

void FrmCfgRec::setClock(const Recorder::Clock* clock) {
    // The clock is not owned and must outlive its use here; null returns to the system clock.
    // Changing it during a recording would measure m_startMs of one clock against the reading of
    // another.
    m_clock = clock;
}

double FrmCfgRec::elapsedSeconds() const {
    const Recorder::Clock& clock = m_clock ? *m_clock : Recorder::SystemClock();
    // A start at 12000 ms and a reading of 14500 ms give 2.5 s.
    return double(clock.monotonicMs() - m_startMs) / 1000.0;
}

void FrmCfgRec::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes on losing the activation as well, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void FrmCfgRec::closeEvent(QCloseEvent* event) {
    // Like Hide: the window stays, and so does a recording.
    event->ignore();
    hide();
}

void FrmCfgRec::Form_Activate() {
    ShowRecState();
}

void FrmCfgRec::ShowRecState() {
    // Both views show the state at once, however the recording ended: a recording that
    // stopped by itself never leaves "Stop" on the button, whose click would start anew.
    UpdateRecStatus();
    const bool recording = m_state == Recording;
    CmdSS->setText(recording ? QStringLiteral("Stop") : QStringLiteral("Start"));
    // Name and period are read when a recording starts, so they are locked while it runs, and in
    // the status view throughout.
    const bool editable = m_optionRec == StartStopView && !recording;
    TFileRec->setReadOnly(!editable);
    TFreqRec->setReadOnly(!editable);
    CmdChange->setEnabled(editable);
    if (m_optionRec == StatusView) {
        FrmStatusRec->show();
        PrgBarRec->show();
        CmdSS->hide();
        CmdSS->setEnabled(false);
    } else if (m_optionRec == StartStopView) {
        FrmStatusRec->hide();
        PrgBarRec->hide();
        CmdSS->show();
        CmdSS->setEnabled(true);
    }
    adjustSize(); // the status view is taller than the start/stop view
}

void FrmCfgRec::UpdateRecStatus() {
    // Written only while recording, so after a stop the box keeps the last time shown. The count
    // is kept too, until the next start sets it to 0.
    if (m_state == Recording) GestGen::FormattaDurata(elapsedSeconds(), TTimeRec);
    TDescStatusRec->setText(m_state == Recording ? QStringLiteral("Recording in progress")
                            : m_state == Stopped ? QStringLiteral("Recording stopped")
                                                 : QString());
    PrgBarRec->setValue(m_count);
}

bool FrmCfgRec::CheckFileRec() {
    if (const auto refusal = Recorder::CheckFileName(TFileRec->text())) {
        General::MsgBoxMessage(*refusal, 64, kCheckTitle, true);
        return false;
    }
    return true;
}

bool FrmCfgRec::CheckFreqRec() {
    if (const auto refusal = Recorder::CheckPeriod(TFreqRec->text())) {
        General::MsgBoxMessage(*refusal, 64, kCheckTitle, true);
        return false;
    }
    return true;
}

void FrmCfgRec::CmdSS_Click() {
    if (m_optionRec != StartStopView) return;
    if (m_state == Recording)
        StopRec();
    else if (CheckFileRec() && CheckFreqRec())
        StartRec();
    // StartRec may have given up, on a refused overwrite or a file that does not open, so the
    // button is set from m_state and not from the click.
    ShowRecState();
}

QString FrmCfgRec::targetPath() const {
    // A relative name goes under the recording folder: "./DataRec.csv" becomes DataRec.csv in it.
    // An absolute name stays as it is, so the full path StartRec puts into the box leads to the
    // same file next time.
    return QDir(RecordingFolder()).absoluteFilePath(QDir::cleanPath(TFileRec->text().trimmed()));
}

bool FrmCfgRec::MayOverwrite(const QString& path) {
    // A file chosen through Change was the user's own choice of that name.
    if (path == m_chosenPath) return true;
    const QFileInfo existing(path);
    // A missing or empty file has nothing to lose, so no question is asked.
    if (!existing.isFile() || existing.size() == 0) return true;
    return Dialogs::question(this, windowTitle(),
                             QStringLiteral("The file %1 already holds data. Start a new recording over it?")
                                 .arg(QDir::toNativeSeparators(path)));
}

// An early return leaves m_state and the count as they were. The old content is cut off only by
// the open, after MayOverwrite has agreed.
void FrmCfgRec::StartRec() {
    const QString path = targetPath();
    if (!MayOverwrite(path)) return;
    m_chosenPath.clear(); // the next start on this file asks again
    m_file.setFileName(path);
    // Cleared so that a failure is not reported with the code of some earlier call.
    errno = 0;
    // Unbuffered: each record goes to the file in its own write, so that a full disk or
    // a lost target is seen at the line that failed.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        Util::ReportFailedWrite(Util::FileRunError(m_file, errno), QStringLiteral("StartRec"), path,
                                windowTitle());
        return;
    }
    // The user sees where the recording goes.
    TFileRec->setText(QDir::toNativeSeparators(path));
    TimerRec->setInterval(Recorder::PeriodMs(TFreqRec->text()));
    TimerRec->start();
    // Taken after the timer started, yet before any tick: ticks come through the event loop, which
    // runs again only after this method returns.
    m_startMs = (m_clock ? *m_clock : Recorder::SystemClock()).monotonicMs();
    setCount(0);
    m_state = Recording;
}

// A false from SalvaFileRec means either full or failed, and m_count tells which. The last
// permitted record is written normally; the tick after it finds the limit reached and ends the
// recording without a message.
void FrmCfgRec::TimerRec_Timer() {
    if (SalvaFileRec()) return;
    const bool full = m_count >= Recorder::MaxRecords;
    // Stopped before the message appears, so no further tick tries to write while it is open.
    StopRec();
    ShowRecState();
    if (!full)
        General::MsgBoxMessage(
            QStringLiteral("Recording stopped: the file %1 could not be written (%2 records kept).")
                .arg(QDir::toNativeSeparators(m_file.fileName()))
                .arg(m_count),
            48, windowTitle(), false);
}

bool FrmCfgRec::SalvaFileRec() {
    if (m_count >= Recorder::MaxRecords) return false;
    const QByteArray line = Recorder::RecordLine(float(elapsedSeconds()), programState().DevVar).toLatin1();
    errno = 0;
    // A partly written line counts as a failure and does not raise the count, so m_count is the
    // number of lines written whole.
    if (m_file.write(line) != line.size()) {
        Util::ReportSubError(Util::FileRunError(m_file, errno), QStringLiteral("SalvaFileRec"));
        return false;
    }
    setCount(m_count + 1);
    return true;
}

void FrmCfgRec::StopRec() {
    TimerRec->stop();
    // Set before the check of the file, so the state is Stopped even when no file is open.
    m_state = Stopped;
    if (!m_file.isOpen()) return;
    errno = 0;
    const bool flushed = m_file.flush();
    // Kept aside because close() may change errno before the report is made.
    const int savedErrno = errno;
    m_file.close();
    if (!flushed) Util::ReportSubError(Util::FileRunError(m_file, savedErrno), QStringLiteral("StopRec"));
}

void FrmCfgRec::CmdChange_Click() {
    // OpFileDialog keeps a second file dialog from opening while one is up; it is ended below
    // whether a name was chosen or not.
    if (General::OperationBusy(OpFileDialog)) return;
    General::BeginOperation(OpFileDialog);
    const QString name = Dialogs::saveFileName(this, windowTitle(), Dialogs::FileKind::Recording);
    // A cancelled dialog gives an empty name and leaves the box and the earlier choice alone.
    if (!name.trimmed().isEmpty()) {
        TFileRec->setText(name);
        // Taken through targetPath() so that it has the very form MayOverwrite compares; the raw
        // dialog text could differ in its separators.
        m_chosenPath = targetPath();
    }
    General::EndOperation(OpFileDialog);
}

void FrmCfgRec::CmdHide_Click() {
    hide();
}

// Keeps the number shown in step with m_count; the progress bar follows in UpdateRecStatus.
void FrmCfgRec::setCount(int count) {
    m_count = count;
    TNumRec->setText(QString::number(count));
}
