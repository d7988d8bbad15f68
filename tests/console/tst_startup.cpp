// Start-up, main loop and exit of the main window: the steps of Form Load in their
// order with the seams they call, the three fatal messages and the silent end when
// "Select Communication" is closed, the download scheduled for the first activation,
// the refresh tick (waiting rules, failure count, "Communication Lost", one download on
// recovery, periods), the trend tick, the timing-mode setting and the exit tick.
//
// The communication dialog, the warning box and the end of the process are replaced
// by recording fakes so that nothing blocks; a port that opens is a virtual
// positioner's pseudo-terminal.
#include "console/frmmain.h"

#include "console/settings.h"
#include "console/startup_seams.h"
#include "link/interlock.h"
#include "link/portlink.h"
#include "model/program_state.h"
#include "link/requestengine.h"
#include "platform/qvlib.h"
#include "test_env.h"
#include "virtual_positioner.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <deque>

namespace {

// The tests pick a port by number alone. initTestCase stores the path behind each number under
// "Ports/COM7" and "Ports/COM9": the first leads to the virtual positioner, the second to a path
// that does not exist, so opening it has to fail.
constexpr int VpCom = 7;
constexpr int MissingCom = 9;

// What the fake communication dialog does, as the real one's OK (or close box) would.
struct CommChoice {
    // With false the fake dialog only sets CommSetupCancelled and returns, so the three members
    // below are not used. That is why load({false}) is enough to close the dialog.
    bool ok = true;
    int mode = ComModeRS232;
    int port = -1; // -1 "NOPORT"
    bool autoComm = true;
};

struct Warning {
    QString title;
    QString text;
    // Sampled inside the warning call. Once Form_Load has returned, a test could no longer tell
    // whether the window was hidden before the box came up or after it.
    bool windowVisible = false;
};

// One harness serves one test: it owns the window, supplies the fakes and keeps what they record.
// The closures in the start-up environment and in the global seams capture this object, so it must
// not be moved, and the seams must be reset once it is gone.
class Harness {
public:
    QTemporaryDir dir;
    // Step numbers and seam names go into this one list in the order they happen, so a single
    // comparison checks both which seams ran and between which steps.
    QStringList trace;
    QList<Warning> warnings;
    int endCalls = 0;
    bool libraryOk = true;
    CommChoice choice;
    // Runs inside Form_Load, just after the step's number is recorded. A test uses it to sample
    // state that has changed again by the time Form_Load returns, and has to set it before
    // loading.
    std::function<void(int)> atStep;
    // Declared after dir and trace on purpose: members are destroyed in reverse order, and the
    // window's destruction still calls the ReleaseRefreshCycle seam, which appends to trace.
    std::unique_ptr<frmMain> window;

    // An empty queue answers nullopt, which stands for "nothing to send". A test therefore queues
    // one outcome for each tick that is to have a result.
    std::deque<std::optional<RequestOutcome>> refreshOutcomes; // popped per SendRefreshCmd
    // Called within SendRefreshCmd, after the call is counted and before the outcome is taken. It
    // stands for whatever happens while a request is under way, such as a decoded reply or a
    // window being closed.
    std::function<void()> duringRefresh;
    int refreshCalls = 0;
    std::deque<std::optional<int>> graphResults;
    int graphCalls = 0;

    QString logPath() const { return dir.filePath(QStringLiteral("Tarlix.log")); }

    // Builds the window and wires the fakes but does not run Form_Load, so a test can still show
    // the window or change the choice first. The reference is valid only as long as the harness
    // keeps the window.
    frmMain& make() {
        window = std::make_unique<frmMain>();
        frmMain::StartupEnvironment env;
        env.logFilePath = [this] { return logPath(); };
        env.libraryVersion = [this](float& v) {
            // The third decimal is there to show the formatting: the trace must hold
            // "LibraryVersion 1.23". The value is filled in even when the check is told to fail,
            // so only the returned bool decides.
            v = 1.234f;
            return libraryOk;
        };
        env.showCommDialog = [this](QWidget*) {
            trace << QStringLiteral("dialog");
            ProgramState& s = programState();
            // The dialog hands its result over through the program state, not as a return value.
            // On cancel the mode, port and automatic option keep what resetProgramState gave them.
            s.CommSetupCancelled = !choice.ok;
            if (!choice.ok) return;
            s.ComMode = choice.mode;
            s.ComPortNumber = choice.port;
            s.AutoCommEnabled = choice.autoComm;
        };
        env.showWarning = [this](QWidget*, const QString& title, const QString& text) {
            // The window pointer is already set here, because make assigns it before it installs
            // this closure.
            warnings.append({title, text, window->isVisible()});
        };
        // Only counts, so the test goes on running after the "end" and can check that a second one
        // does not follow.
        env.endProcess = [this] { ++endCalls; };
        window->setStartupEnvironment(env);
        window->setStartupTrace([this](int step) {
            trace << QString::number(step);
            if (atStep) atStep(step);
        });
        installSeams();
        return *window;
    }

    void installSeams() {
        StartupSeams::Hooks& h = StartupSeams::hooks();
        // Makes a seam that just records its name. The closure keeps the bare pointer, so the name
        // has to be a string literal or something else that outlives the seam.
        const auto rec = [this](const char* name) {
            return [this, name] { trace << QString::fromLatin1(name); };
        };
        h.ShowToolVersion = rec("ShowToolVersion");
        h.CheckSWVersionsSilent = rec("CheckSWVersionsSilent");
        h.SetLibraryVersionText = [this](const QString& text) {
            trace << QStringLiteral("LibraryVersion ") + text;
        };
        h.MnuSistemaMisuraClick = [this](int units) { trace << QStringLiteral("Units %1").arg(units); };
        h.ClearDevVars = rec("ClearDevVars");
        h.ClearElabVars = rec("ClearElabVars");
        h.CreateRefreshCycle = rec("CreateRefreshCycle");
        h.ReleaseRefreshCycle = rec("ReleaseRefreshCycle");
        h.SegnaDatiDaFile = [this](int kind, bool clear) {
            // The bool is formatted as a number, so kind 0 with clear set is recorded as
            // "SegnaDatiDaFile 0 1".
            trace << QStringLiteral("SegnaDatiDaFile %1 %2").arg(kind).arg(clear);
        };
        h.FillOptionCaptions = rec("FillOptionCaptions");
        h.ResetWizardState = rec("ResetWizardState");
        h.MarkDacLimitsUnavailable = rec("MarkDacLimitsUnavailable");
        h.MnuDownloadClick = rec("Download");
        h.SendRefreshCmd = [this]() -> std::optional<RequestOutcome> {
            ++refreshCalls;
            if (duringRefresh) duringRefresh();
            if (refreshOutcomes.empty()) return std::nullopt;
            const auto outcome = refreshOutcomes.front();
            refreshOutcomes.pop_front();
            return outcome;
        };
        h.RunGraph = [this](int maxretry) -> std::optional<int> {
            ++graphCalls;
            // A retry count other than 2 gives the same answer as no acquisition and leaves the
            // queue alone. A trend tick that passes another count thus fails the rows that expect
            // a redraw or a restart.
            if (maxretry != 2 || graphResults.empty()) return std::nullopt;
            const auto result = graphResults.front();
            graphResults.pop_front();
            return result;
        };
        h.RestartGraficoIfCyclic = rec("RestartGrafico");
        h.RefreshTrendView = rec("RefreshView");
    }

    // Counts whole entries, not parts of them: "Units" would not find "Units 0".
    int count(const QString& entry) const { return int(trace.count(entry)); }
};

// Both ends are included: steps(1, 4) gives "1", "2", "3", "4". A start above the end gives an
// empty list.
QStringList steps(int from, int to) {
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i);
    return list;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
    VirtualPositioner vp;
    std::unique_ptr<Harness> h;

    // The choice has to be in place before Form_Load, because the fake dialog reads it from inside
    // that call. Members left out of the braces keep their defaults: RS232, no port, automatic
    // option on.
    frmMain& load(CommChoice choice) {
        h->choice = choice;
        frmMain& w = h->make();
        w.Form_Load();
        return w;
    }

private slots:
    void initTestCase() {
        // Comes before the port paths are written, so that they land in the same isolated settings
        // that the tests read later.
        TestEnv::isolateSettings();
        QString error;
        QVERIFY2(vp.start(&error), qPrintable(error));
        QSettings().setValue(QStringLiteral("Ports/COM%1").arg(VpCom), vp.toolPath());
        QSettings().setValue(QStringLiteral("Ports/COM%1").arg(MissingCom),
                             QStringLiteral("/nonexistent/ttyX"));
    }
    void init() {
        // Program state and seams are global, so what one test leaves behind would reach the next
        // one without these resets.
        resetProgramState();
        StartupSeams::reset();
        h = std::make_unique<Harness>();
        QVERIFY(h->dir.isValid());
        // The timing-mode tests leave another value in the settings: the row "0", for example,
        // ends with "1" stored. Writing it here gives every test the same start.
        Settings::Write(Settings::SectionHart, QStringLiteral("SendReceiveMode"), QStringLiteral("0"));
    }
    void cleanup() {
        h.reset(); // the window goes first: it releases the link objects
        // Must follow the harness. The window's destructor still calls a seam, and afterwards the
        // seams hold closures that point to a deleted object.
        StartupSeams::reset();
        General::SetInterlockHost(nullptr);
    }

    // Off-line start: every step in its order with the seams each one calls, and the
    // window in its empty state afterwards.
    void offlineStartRunsEveryStepInOrder() {
        // Each flag starts as the opposite of what is expected, so the checks below also fail if
        // the step that sets it is not reached.
        bool packetBeforeDialog = true;
        bool startupBusyInDialog = false;
        QString titleInDialog;
        bool packetAtPortOpen = false;
        h->atStep = [&](int step) {
            frmMain& w = *h->window;
            // Step 8 is recorded directly after the dialog returns, as the expected trace shows.
            // Until then there is no packet, but the start-up operation is already busy and the
            // main title is set.
            if (step == 8) {
                packetBeforeDialog = w.HasPacket();
                startupBusyInDialog = General::OperationBusy(OpStartup);
                titleInDialog = programState().MainTitle;
            }
            // The choice holds no port, yet the packet exists at step 14: creating the link
            // objects does not depend on a port being chosen.
            if (step == 14) packetAtPortOpen = w.HasPacket();
        };
        frmMain& w = load({true, ComModeRS232, -1, true});

        QStringList expected;
        // The position of the names is the point of this list. The dialog, for instance, must fall
        // between 7 and 8, and both clearing seams between 12 and 13. A new step or seam in
        // Form_Load has to be entered here at its exact place.
        expected << steps(1, 4) << "ShowToolVersion"
                 << "CheckSWVersionsSilent"
                 << "5"
                 << "LibraryVersion 1.23"
                 << "6"
                 << "7"
                 << "dialog" << steps(8, 11) << "Units 0"
                 << "12"
                 << "ClearDevVars"
                 << "ClearElabVars"
                 << "13"
                 << "CreateRefreshCycle" << steps(14, 16) << "SegnaDatiDaFile 0 1"
                 << "FillOptionCaptions"
                 << "ResetWizardState"
                 << "MarkDacLimitsUnavailable" << steps(17, 19);
        QCOMPARE(h->trace, expected);
        QVERIFY(!packetBeforeDialog);
        QVERIFY(startupBusyInDialog);
        QCOMPARE(titleInDialog, QStringLiteral("Vardo - Pelvo Positioner System - Quorvin"));
        QVERIFY(packetAtPortOpen);

        const ProgramState& s = programState();
        QCOMPARE(s.LogFilePath, h->logPath());
        QCOMPARE(s.ComPortHandle, -1);
        QVERIFY(!s.AutoCommEnabled); // "NOPORT" turns the automatic option off
        QVERIFY(!s.DownloadPending);
        // Covers the start-up operation too: it was busy at step 8 and has to be released before
        // Form_Load returns.
        for (int k = 0; k < OperationKindCount; ++k)
            QVERIFY2(!s.OperationBusy[k], qPrintable(QString::number(k)));
        QVERIFY(!w.TimerRefresh->isActive());
        QVERIFY(!w.TimerEnd->isActive());
        QVERIFY(!w.ProcessEnded());
        QCOMPARE(h->endCalls, 0);
        QVERIFY(h->warnings.isEmpty());
        QVERIFY(w.windowTitle().startsWith(s.MainTitle));

        QCOMPARE(w.CmbHARTMode->count(), 2);
        QCOMPARE(w.CmbHARTMode->itemText(1), QStringLiteral("Time Management (Performance)"));
        QCOMPARE(w.CmbLCLimsCalib->count(), 2);
        QCOMPARE(w.CmbLCLimsCalib->currentText(), QStringLiteral("Loop Current ADC 4mA"));
        QCOMPARE(w.CmbPressSensCalib->count(), 8);
        QCOMPARE(w.CmbPressSensCalib->currentText(), QStringLiteral("DP Sensor 0bar"));
        QCOMPARE(w.CmbPressSensCalib->itemText(7), QStringLiteral("Inner loop drive DAC 6bar"));
        QVERIFY(w.CmbCfg_Param(18)->count() > 0); // the enumerated lists are filled
        QCOMPARE(w.ProgBarActPos->maximum(), 10000);
        QCOMPARE(w.ProgBarActPos->value(), 0);
        // The window has not been shown, so isVisible would be false for any widget in it.
        // isHidden tells whether the widget itself was hidden. The menu entries below are actions,
        // whose isVisible is their own flag.
        QVERIFY(w.FrameTravCtrl->isHidden());
        QVERIFY(w.FrameDEVVAR67->isHidden());
        QVERIFY(!w.MnuDataRec->isVisible());
        QVERIFY(!w.MnuDataRec->isEnabled());
        // Asks for the button's own state relative to its parent. isEnabled would also be false
        // when a page further up is disabled.
        QVERIFY(w.CmdPoll->isEnabledTo(w.CmdPoll->parentWidget())); // its page follows the access rules
        QVERIFY(w.LbColdStart->isHidden());
        QVERIFY(General::GetInterlockHost() == &w);
    }

    void fatalMessages_data() {
        QTest::addColumn<bool>("libraryOk");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lastStep");
        const QString title = QStringLiteral("Vardo - Pelvo Positioner System - Quorvin");
        // Fails at step 5, before the dialog, so mode and port play no part. The box still has an
        // empty title here, while the later failures show the main title.
        QTest::newRow("library") << false << 0 << -1 << QString()
                                 << QStringLiteral("WRONG Quorvin library version (qvlib.dll).") << 5;
        // The values 2 and -1 lie just outside the accepted modes on either side. The negative row
        // carries a port that would open, and still ends at step 8: the mode is checked before the
        // port is touched.
        QTest::newRow("mode") << true << 2 << -1 << title
                              << QStringLiteral("WRONG Quorvin communication mode.") << 8;
        QTest::newRow("negative mode")
            << true << -1 << VpCom << title << QStringLiteral("WRONG Quorvin communication mode.") << 8;
        QTest::newRow("port") << true << 0 << MissingCom << title
                              << QStringLiteral("WRONG Quorvin communication port.") << 14;
    }
    void fatalMessages() {
        QFETCH(bool, libraryOk);
        QFETCH(int, mode);
        QFETCH(int, port);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, lastStep);

        h->libraryOk = libraryOk;
        h->choice = {true, mode, port, true};
        // Not load(), because the window has to be on screen before Form_Load runs. Otherwise the
        // checks that it was hidden would pass without proving anything.
        frmMain& w = h->make();
        w.show();
        w.Form_Load();

        QCOMPARE(h->warnings.size(), 1);
        QCOMPARE(h->warnings[0].title, title);
        // The message as it stands; the port's carries the cause on a second line.
        QCOMPARE(h->warnings[0].text.section(u'\n', 0, 0), message);
        // Only the port failure ends at step 14, so the other rows must show a single line.
        QCOMPARE(h->warnings[0].text.contains(u'\n'), lastStep == 14);
        QVERIFY(!h->warnings[0].windowVisible); // hidden before the box
        QVERIFY(!w.isVisible());
        QStringList numbers;
        // toInt gives 0 for entries that are not plain numbers, such as "dialog" or
        // "LibraryVersion 1.23". As steps count from 1, this keeps just the step numbers.
        for (const QString& entry : h->trace)
            if (entry.toInt() > 0) numbers << entry;
        QCOMPARE(numbers.last(), QString::number(lastStep));
        QCOMPARE(h->count(QStringLiteral("dialog")), libraryOk ? 1 : 0);

        // The exit operation ends the program through the exit tick, 200 ms later.
        QVERIFY(General::OperationBusy(OpExit));
        QVERIFY(General::ExitBegun());
        QVERIFY(w.TimerEnd->isActive());
        QCOMPARE(w.TimerEnd->interval(), 200);
        // Form_Load itself does not end the process after a fatal message. It only arms the exit
        // timer, and the wait on the next line lets the event loop deliver that tick.
        QCOMPARE(h->endCalls, 0);
        QTRY_COMPARE_WITH_TIMEOUT(h->endCalls, 1, 5000);
        QVERIFY(w.ProcessEnded());
        QVERIFY(!General::OperationBusy(OpExit));
        QCOMPARE(programState().ComPortHandle, -1);
    }

    // A port that does not open: the message's second line names the port, its path and
    // the cause, with the remedy, and where the log file is.
    void portRefusalSaysWhy_data() {
        QTest::addColumn<QString>("path"); // "" = the virtual positioner's, held by another user
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing path") << "/nonexistent/ttyX"
                                      << "no such device";
        QTest::newRow("not a terminal") << "regular file"
                                        << "not a serial port";
        // Refused even to the super-user; the node's group is root.
        QTest::newRow("permission denied, group root")
            << "/sys/devices/system/cpu/online"
            << "permission denied; the device belongs to the group root: its permissions must be "
               "changed, for example by a udev rule";
        QTest::newRow("busy") << ""
                              << "port busy (used by another program)";
    }
    void portRefusalSaysWhy() {
        QFETCH(QString, path);
        QFETCH(QString, cause);
        // A number of its own, so that the paths stored for COM7 and COM9 stay as initTestCase
        // wrote them. Each row overwrites the path of COM11.
        constexpr int port = 11;
        QTemporaryFile regular;
        int32_t holder = -1;
        if (path.isEmpty()) {
            path = vp.toolPath();
            int32_t in = 8192, out = 1024;
            // Opened through COM7, which is mapped to the same path that COM11 gets below. The
            // window's own attempt then meets a device that is already in use.
            QCOMPARE(qvlib::OpenPort(holder, int16_t(VpCom), in, out), qvlib::kPortOk);
        } else if (path == QStringLiteral("regular file")) {
            // The file gets its name only when it is opened, so this must come before fileName. It
            // is deleted with the object at the end of the test.
            QVERIFY(regular.open());
            path = regular.fileName();
        } else if (path.startsWith(QStringLiteral("/sys/"))) {
            QFile probe(path);
            // The row needs an existing node that refuses read-write access. If it is absent, or
            // opens after all, the refusal cannot be produced here and the row is skipped.
            if (!probe.exists() || probe.open(QIODevice::ReadWrite))
                QSKIP("no node here that refuses to be opened for writing");
        }
        QSettings().setValue(QStringLiteral("Ports/COM%1").arg(port), path);
        h->choice = {true, ComModeRS232, port, true};
        frmMain& w = h->make();
        w.Form_Load();
        // Released before the first check: a failing QCOMPARE leaves the function at once, and the
        // port would stay taken for the tests that follow.
        if (holder >= 0) qvlib::ClosePort(holder);

        QCOMPARE(h->warnings.size(), 1);
        const QStringList lines = h->warnings[0].text.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("WRONG Quorvin communication port."));
        // For the first row this is "COM11 (/nonexistent/ttyX): no such device". Start and end of
        // the line are compared separately, so the remedy between them may be worded freely.
        const QString expected = QStringLiteral("COM%1 (%2): ").arg(port).arg(path) + cause;
        QVERIFY2(lines[1].startsWith(expected), qPrintable(lines[1]));
        QVERIFY2(lines[1].endsWith(QStringLiteral("The log file %1 holds the details.").arg(h->logPath())),
                 qPrintable(lines[1]));
        // For a device of the group root, the advice to join the group must not appear. The
        // expected cause speaks of changing the permissions instead.
        QVERIFY(!lines[1].contains(QStringLiteral("adduser $USER root")));
        QTRY_COMPARE_WITH_TIMEOUT(h->endCalls, 1, 5000);
    }

    void closingTheDialogEndsSilently() {
        frmMain& w = load({false});
        QCOMPARE(h->endCalls, 1); // at once, inside Form Load
        QVERIFY(w.ProcessEnded());
        QVERIFY(h->warnings.isEmpty());
        // Nothing is recorded after the dialog, not even step 8, so the cancel is handled before
        // the rest of the start-up begins. The packet is not created either.
        QCOMPARE(h->trace.last(), QStringLiteral("dialog"));
        QVERIFY(!w.TimerEnd->isActive());
        QVERIFY(!w.HasPacket());
    }

    // With a port and the automatic option: the refresh runs at the mode's period and
    // the first activation downloads once.
    void automaticOptionSchedulesDownload_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("interval");
        QTest::newRow("RS232") << int(ComModeRS232) << 250;
        QTest::newRow("HART modem") << int(ComModeHartModem) << 1250;
    }
    void automaticOptionSchedulesDownload() {
        QFETCH(int, mode);
        QFETCH(int, interval);
        frmMain& w = load({true, mode, VpCom, true});
        QVERIFY(h->warnings.isEmpty());
        QVERIFY(programState().ComPortHandle >= 0);
        QVERIFY(programState().DownloadPending);
        QVERIFY(w.TimerRefresh->isActive());
        QCOMPARE(w.TimerRefresh->interval(), interval);
        // Form_Load only sets DownloadPending. The download itself waits for the first activation
        // of the window.
        QCOMPARE(h->count(QStringLiteral("Download")), 0);

        w.show();
        w.activateWindow();
        // The activation arrives through the event loop, hence the wait. Form_Activate is then
        // called by hand: with the flag cleared it must leave the count at 1.
        QTRY_COMPARE(h->count(QStringLiteral("Download")), 1);
        QVERIFY(!programState().DownloadPending);
        w.Form_Activate();
        QCOMPARE(h->count(QStringLiteral("Download")), 1);
    }

    // Without the automatic option the refresh runs only while an operation arms it,
    // at its design period until its first tick.
    void automaticOptionOff() {
        frmMain& w = load({true, ComModeRS232, VpCom, false});
        QVERIFY(programState().ComPortHandle >= 0);
        QVERIFY(!programState().DownloadPending);
        QVERIFY(!w.TimerRefresh->isActive());
        QCOMPARE(w.TimerRefresh->interval(), 1000);

        General::BeginOperation(OpSelfTune);
        QVERIFY(w.TimerRefresh->isActive());
        QCOMPARE(w.TimerRefresh->interval(), 1000);
        h->refreshOutcomes = {RequestOutcome::Good};
        // The tick is called directly, so the test does not wait for the timer. One good reply
        // moves the interval from the design value of 1000 ms to the 250 ms of RS232.
        w.TimerRefresh_Timer();
        QCOMPARE(h->refreshCalls, 1);
        QCOMPARE(w.TimerRefresh->interval(), 250);
        General::EndOperation(OpSelfTune);
        QVERIFY(!w.TimerRefresh->isActive());
    }

    void selfTuneEndingInsideATick_data() {
        QTest::addColumn<bool>("autoComm");
        QTest::newRow("automatic refresh off") << false;
        QTest::newRow("automatic refresh on") << true;
    }
    void selfTuneEndingInsideATick() {
        // The refresh reply that shows the self-tune's end is decoded inside the tick.
        QFETCH(bool, autoComm);
        frmMain& w = load({true, ComModeRS232, VpCom, autoComm});
        General::BeginOperation(OpSelfTune);
        QVERIFY(w.TimerRefresh->isActive());
        h->refreshOutcomes = {RequestOutcome::Good};
        h->duringRefresh = [] { General::EndSetupTune(0); };
        w.TimerRefresh_Timer();
        // Removed so that the second tick below is an ordinary one that does not end the operation
        // again.
        h->duringRefresh = nullptr;
        QVERIFY(!General::OperationBusy(OpSelfTune));
        // With the automatic refresh off, ending the self-tune stops the timer in the middle of
        // the tick, and the rest of the tick must not start it again. With it on, the timer has to
        // survive.
        QCOMPARE(w.TimerRefresh->isActive(), autoComm);
        // A tick in which nothing switched the timer starts it again.
        if (autoComm) {
            h->refreshOutcomes = {RequestOutcome::Good};
            w.TimerRefresh_Timer();
            QVERIFY(w.TimerRefresh->isActive());
        }
    }

    void refreshTickLosesAndRecovers() {
        frmMain& w = load({true, ComModeRS232, VpCom, true});
        QLineEdit* status = w.TCfg_Param(36);
        QVERIFY(status);
        using O = RequestOutcome;
        // One outcome per tick. The failure count after each goes 1, 2, 2, 3, 3, 0, 0: the
        // interruption leaves it alone, the third failure declares the loss, the fourth does not
        // raise it further, and the first good reply clears it.
        h->refreshOutcomes = {O::Failed, O::Failed, O::Interrupted, O::Failed, O::Failed, O::Good, O::Good};

        // The ticks are called by hand with no event loop between them, so the running timer adds
        // none of its own and the call counts are exact.
        w.TimerRefresh_Timer();
        w.TimerRefresh_Timer();
        QCOMPARE(w.TimerRefresh->interval(), 5000);
        QCOMPARE(w.RefreshCounters().ContatoreErroriRefresh, int16_t(2));
        QVERIFY(status->text() != QStringLiteral("Communication Lost"));

        w.TimerRefresh_Timer(); // interrupted before any attempt: not a failure
        QCOMPARE(w.RefreshCounters().ContatoreErroriRefresh, int16_t(2));
        QCOMPARE(w.TimerRefresh->interval(), 5000);

        w.TimerRefresh_Timer();
        QCOMPARE(status->text(), QStringLiteral("Communication Lost"));
        QVERIFY(w.RefreshCounters().ComunicazionePersa);
        // Emptied so that the next check proves the text is written again, not merely left over
        // from the previous tick.
        status->clear();
        w.TimerRefresh_Timer();
        QCOMPARE(status->text(), QStringLiteral("Communication Lost")); // every failure from the third on
        QCOMPARE(w.RefreshCounters().ContatoreErroriRefresh, int16_t(3));
        QCOMPARE(h->count(QStringLiteral("Download")), 0);

        w.TimerRefresh_Timer();
        // The download follows the change from lost to recovered. The second good reply finds
        // nothing lost and must not ask for another.
        QCOMPARE(h->count(QStringLiteral("Download")), 1);
        QCOMPARE(w.TimerRefresh->interval(), 250);
        QCOMPARE(w.RefreshCounters().ContatoreErroriRefresh, int16_t(0));
        QVERIFY(!w.RefreshCounters().ComunicazionePersa);
        w.TimerRefresh_Timer();
        QCOMPARE(h->count(QStringLiteral("Download")), 1);
        QVERIFY(w.TimerRefresh->isActive());
        QCOMPARE(h->refreshCalls, 7);

        // Nothing to send (no refresh list) is neither a success nor a failure.
        w.TimerRefresh_Timer();
        // The queue is empty by now, so the seam was called but answered nullopt. Count and
        // interval stay as the last good reply left them.
        QCOMPARE(h->refreshCalls, 8);
        QCOMPARE(w.RefreshCounters().ContatoreErroriRefresh, int16_t(0));
        QCOMPARE(w.TimerRefresh->interval(), 250);
        QVERIFY(w.TimerRefresh->isActive());
    }

    void refreshTickWaits_data() {
        QTest::addColumn<int>("what");
        QTest::newRow("user request") << 0;
        QTest::newRow("refresh request") << 1;
        QTest::newRow("file data") << 2;
        QTest::newRow("download") << 3;
        QTest::newRow("exit") << 4;
    }
    void refreshTickWaits() {
        QFETCH(int, what);
        frmMain& w = load({true, ComModeRS232, VpCom, true});
        ProgramState& s = programState();
        switch (what) {
        case 0:
            s.UserRequestActive = true;
            break;
        case 1:
            s.RefreshRequestActive = true;
            break;
        case 2:
            s.ConfigFromFile = 1;
            break;
        case 3:
            // Set directly in the state, without BeginOperation, so that the tick's own waiting
            // rule is what gets tested. The flags in the other cases are set the same way.
            s.OperationBusy[OpDownload] = true;
            break;
        case 4:
            s.ExitBegun = true;
            break;
        }
        w.TimerRefresh_Timer();
        QCOMPARE(h->refreshCalls, 0);
        QVERIFY(w.TimerRefresh->isActive()); // the timer stays on
    }

    void trendTick_data() {
        QTest::addColumn<int>("result"); // -100: nothing collects samples
        QTest::addColumn<bool>("portClosed");
        QTest::addColumn<bool>("stillRunning");
        QTest::addColumn<int>("redraws");
        QTest::addColumn<int>("restarts");
        // A good sample redraws and keeps collecting. A time-out ends the operation and asks for a
        // restart, and so does a closed port, even though its sample result is 0. Without an
        // acquisition the operation just ends, with neither redraw nor restart.
        QTest::newRow("sample") << 0 << false << true << 1 << 0;
        QTest::newRow("time-out") << 2 << false << false << 0 << 1;
        QTest::newRow("port closed") << 0 << true << false << 0 << 1;
        QTest::newRow("no trend acquisition") << -100 << false << false << 0 << 0;
    }
    void trendTick() {
        QFETCH(int, result);
        QFETCH(bool, portClosed);
        QFETCH(bool, stillRunning);
        QFETCH(int, redraws);
        QFETCH(int, restarts);
        frmMain& w = load({true, ComModeRS232, VpCom, false});
        General::BeginOperation(OpTrend);
        QVERIFY(w.TimerGraf->isActive());
        if (result != -100) h->graphResults = {result};
        // Closed after the operation has begun, as when the port goes away during an acquisition.
        if (portClosed) PortLink::DeinizializzaSeriale(w.Packet());

        w.TimerGraf_Timer();
        QCOMPARE(h->graphCalls, 1);
        QCOMPARE(General::OperationBusy(OpTrend), stillRunning);
        QCOMPARE(w.TimerGraf->isActive(), stillRunning);
        QCOMPARE(h->count(QStringLiteral("RefreshView")), redraws);
        QCOMPARE(h->count(QStringLiteral("RestartGrafico")), restarts);

        // In three of the four rows the tick has already ended the operation, so ending it a
        // second time must do no harm.
        General::EndOperation(OpTrend);
        w.TimerGraf_Timer(); // no trend operation: nothing is collected
        QCOMPARE(h->graphCalls, 1);
        QVERIFY(!w.TimerGraf->isActive());
    }

    void timingModeSetting_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("out of range") << "7" << 0;
    }
    void timingModeSetting() {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        Settings::Write(Settings::SectionHart, QStringLiteral("SendReceiveMode"), stored);
        frmMain& w = load({true, ComModeHartModem, -1, true});
        QCOMPARE(w.CmbHARTMode->currentIndex(), selected);
        // The setting is written back in its sound form: a stored "7" selects entry 0 and must
        // read "0" afterwards.
        QCOMPARE(Settings::Read(Settings::SectionHart, QStringLiteral("SendReceiveMode"), QString()),
                 QString::number(selected));
        // 1 - selected swaps 0 and 1, so the index really changes. Setting the same index again
        // would emit no change signal and nothing would be saved.
        w.CmbHARTMode->setCurrentIndex(1 - selected); // the user's choice is saved as well
        QCOMPARE(Settings::Read(Settings::SectionHart, QStringLiteral("SendReceiveMode"), QString()),
                 QString::number(1 - selected));
    }

    // The exit menu: the exit tick 200 ms later closes the port, starts the chosen
    // program, ends the process once; nothing talks to the device afterwards.
    void exitMenuRunsTheExitTick() {
        frmMain& w = load({true, ComModeRS232, VpCom, true});
        QVERIFY(programState().ComPortHandle >= 0);
        const QString marker = h->dir.filePath(QStringLiteral("started"));
        // The blank in the name is deliberate: the path must be started as one piece, not split
        // into a program and an argument.
        const QString program = h->dir.filePath(QStringLiteral("other version"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        // Closed before it is started, so that the content is on disk. Linux also refuses to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        programState().PendingExe = program;

        w.MnuExit->trigger();
        QVERIFY(General::ExitBegun());
        QVERIFY(w.TimerEnd->isActive());
        QVERIFY(!w.TimerRefresh->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(h->endCalls, 1, 5000);
        QCOMPARE(programState().ComPortHandle, -1);
        // The script runs as a process of its own, so its marker may appear some time after the
        // end call.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        QVERIFY(w.HasPacket()); // released with the window, not before
        QCOMPARE(h->count(QStringLiteral("ReleaseRefreshCycle")), 0);

        w.TimerRefresh_Timer();
        QCOMPARE(h->refreshCalls, 0);
        // A late exit tick and a close after the end must both be harmless: the count below stays
        // at 1.
        w.TimerEnd_Timer();
        w.close();
        QCOMPARE(h->endCalls, 1);

        // Only the window goes. The harness lives on, so its trace can still record the release
        // made by the destructor.
        h->window.reset();
        QCOMPARE(h->count(QStringLiteral("ReleaseRefreshCycle")), 1);
        QVERIFY(General::GetInterlockHost() == nullptr);
    }

    // Closing the window while a refresh request lets pending events run: the exit
    // tick runs inside it, the request returns through live link objects, and the
    // interrupted tick neither counts a failure nor starts the timer again.
    void closingInsideARequest() {
        frmMain& w = load({true, ComModeRS232, VpCom, true});
        w.show();
        bool packetAfterExit = false;
        // Closes the window from within the running request. The end is checked right after the
        // tick without any waiting, so the exit has to finish inside this call while the packet
        // stays alive for the request to return through.
        h->duringRefresh = [&] {
            w.close();
            packetAfterExit = w.HasPacket();
        };
        h->refreshOutcomes = {RequestOutcome::Interrupted};
        w.TimerRefresh_Timer();
        QCOMPARE(h->endCalls, 1);
        QVERIFY(packetAfterExit);
        QCOMPARE(w.RefreshCounters().ContatoreErroriRefresh, int16_t(0));
        QVERIFY(!w.TimerRefresh->isActive());
        QVERIFY(!w.TimerEnd->isActive());
        QCOMPARE(programState().ComPortHandle, -1);
        QVERIFY(General::ExitBegun());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
