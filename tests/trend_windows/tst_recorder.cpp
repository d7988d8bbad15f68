// The CSV data recorder: the record line under the C locale and a comma locale, the
// input checks, a recording's file and state (time column from its own clock, across
// midnight, Start after Stop only with the user's Yes), a recording that stops by itself
// (the 50000-record limit, a write error) showing "Start" at once and keeping its file
// from the next click, write and open failures, the two views, Change through the save
// dialog, relative names in the recording folder, and the exit closing the file. With TARLIX_SCREENSHOT_DIR set, screenshots() writes
// both views.
#include "console/frmmain.h"
#include "failed_write.h"
#include "link/eventlist.h"
#include "console/frmmsgbox.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "scripted_dialogs.h"
#include "test_env.h"
#include "trend_windows/frmcfgrec.h"
#include "model/recorder_file.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <limits>
#include <sys/resource.h>

using DevVars = std::array<float, 8>;
Q_DECLARE_METATYPE(DevVars)

namespace {

class SetClock final : public Recorder::Clock {
public:
    int64_t ms = 0;
    int64_t monotonicMs() const override { return ms; }
};

std::array<float, 8> values(float act, float req, float input, float pi, float pa, float dp) {
    return {act, req, input, pi, pa, dp, 21.0f, 12.0f};
}

QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<cannot read>")};
    const QByteArray all = f.readAll();
    if (!all.isEmpty() && !all.endsWith("\r\n")) return {QStringLiteral("<no CR LF at the end>")};
    QStringList lines = QString::fromLatin1(all).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

QString events() {
    return eventList().stringList().join(QLatin1Char('\n'));
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot read>");
}

// Files of this process cannot grow past limit bytes while it lives: a write past it
// fails (EFBIG) as on a full disk, but on a regular file that keeps what it holds.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit now = m_old;
        now.rlim_cur = limit;
        m_ok = setrlimit(RLIMIT_FSIZE, &now) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

class TestRecorder : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    SetClock setClock;
    FrmCfgRec& w = FrmCfgRec::instance();

    QString path(const QString& name) { return dir.filePath(name); }
    void startOn(const QString& file, const QString& period = QStringLiteral("250")) {
        w.setOptionRec(FrmCfgRec::StartStopView);
        w.Form_Activate();
        w.TFileRec->setText(file);
        w.TFreqRec->setText(period);
        w.CmdSS_Click();
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QVERIFY(dir.isValid());
        FrmCfgRec::SetRecordingFolder(dir.path());
        w.setClock(&setClock);
    }
    void init() {
        eventList().setStringList({});
        FrmMsgBox::instance().TxtMessage->clear();
        programState().DevVar = values(45.5f, 50, 12.3f, 5.21f, 2.03f, 3.18f);
        setClock.ms = 1000;
    }
    void cleanup() {
        FrmCfgRec::CloseAtExit();
        w.hide();
        QLocale::setDefault(QLocale::c());
    }

    // One record: every field followed by ", ", "." as decimal point in any locale,
    // empty fields for values that are not numbers.
    void recordLine_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<float>("elapsed");
        QTest::addColumn<DevVars>("devVar");
        QTest::addColumn<QString>("line");
        const auto example = values(45.5f, 50, 12.3f, 5.21f, 2.03f, 3.18f);
        QTest::newRow("C") << "C" << 0.25f << example << "0.250, 45.5, 50, 4.5, 12.3, 5.21, 2.03, 3.18, \r\n";
        QTest::newRow("comma locale")
            << "de_DE" << 0.25f << example << "0.250, 45.5, 50, 4.5, 12.3, 5.21, 2.03, 3.18, \r\n";
        QTest::newRow("negative and rounding")
            << "fr_FR" << 3661.5f << values(-0.125f, 100, 4.0f, 0.004f, 10.006f, -1.2f)
            << "3661.500, -0.125, 100, 100.125, 4, 0.00, 10.01, -1.20, \r\n";
        QTest::newRow("seven digits") << "C" << 12.0f << values(33.333333f, 1e7f, 20, 0, 0, 0)
                                      << "12.000, 33.33333, 1E+07, 9999967, 20, 0.00, 0.00, 0.00, \r\n";
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("not a number")
            << "C" << 1.0f << values(nan, 50, nan, nan, 1, 2) << "1.000, , 50, , , , 1.00, 2.00, \r\n";
    }
    void recordLine() {
        QFETCH(QString, locale);
        QFETCH(float, elapsed);
        QFETCH(DevVars, devVar);
        QFETCH(QString, line);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(Recorder::RecordLine(elapsed, devVar), line);
    }

    // The checks report the first refusal only, as an information line, and start nothing.
    void checks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("249") << "a.csv"
                             << "249"
                             << "Inf: Freq. out of range 250 60000";
        QTest::newRow("60001") << "a.csv"
                               << "60001"
                               << "Inf: Freq. out of range 250 60000";
        QTest::newRow("abc") << "a.csv"
                             << "abc"
                             << "Inf: Freq. is not a Number";
        QTest::newRow("empty period") << "a.csv"
                                      << ""
                                      << "Inf: Freq. is not a Number";
        QTest::newRow("blank file, period unchecked") << "   "
                                                      << "abc"
                                                      << "Inf: File not defined";
        // Read as their prefix, these would start a recording every 250 ms or refuse 1 as
        // out of range.
        QTest::newRow("250,000: a group comma") << "a.csv"
                                                << "250,000"
                                                << "Inf: Freq. is not a Number";
        QTest::newRow("1.000,0: groups") << "a.csv"
                                         << "1.000,0"
                                         << "Inf: Freq. is not a Number";
        QTest::newRow("60000") << "a.csv"
                               << "60000"
                               << "";
        QTest::newRow("250,4 rounds") << "a.csv"
                                      << "250,4"
                                      << "";
    }
    void checks() {
        QFETCH(QString, file);
        QFETCH(QString, period);
        QFETCH(QString, refusal);
        startOn(file, period);
        if (refusal.isEmpty()) {
            QCOMPARE(w.RecState(), FrmCfgRec::Recording);
            QCOMPARE(w.TimerRec->interval(), period == QStringLiteral("60000") ? 60000 : 250);
            QCOMPARE(events(), QString());
            return;
        }
        QVERIFY(w.RecState() != FrmCfgRec::Recording);
        QVERIFY(!w.TimerRec->isActive());
        const QStringList lines = eventList().stringList();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(refusal.left(5)) && lines[0].endsWith(refusal.mid(5)),
                 qPrintable(lines[0]));
        QVERIFY(FrmMsgBox::instance().TxtMessage->toPlainText().isEmpty());
    }

    // A recording: one line per tick with the time from the recorder's own clock (no
    // step at midnight), the status view, Stop; Start again empties the file and counts
    // from 0.
    void recording() {
        setClock.ms = 86399000; // the clock reads 23:59:59 since midnight
        startOn(QStringLiteral("run.csv"));
        QCOMPARE(w.RecState(), FrmCfgRec::Recording);
        QCOMPARE(w.CmdSS->text(), QStringLiteral("Stop"));
        QVERIFY(w.TFileRec->isReadOnly());
        QCOMPARE(w.RecordingPath(), path(QStringLiteral("run.csv")));
        for (int64_t t : {86399250, 86399750, 86400250, 86401000}) {
            setClock.ms = t;
            w.TimerRec_Timer();
        }
        const QStringList lines = fileLines(path(QStringLiteral("run.csv")));
        QStringList times;
        for (const QString& l : lines)
            times << l.section(QStringLiteral(", "), 0, 0);
        QCOMPARE(times, (QStringList{"0.250", "0.750", "1.250", "2.000"}));
        QCOMPARE(lines[0], QStringLiteral("0.250, 45.5, 50, 4.5, 12.3, 5.21, 2.03, 3.18, "));

        // The status view shows the moment it became active and hides Start/Stop.
        setClock.ms = 86399000 + 3723000;
        w.setOptionRec(FrmCfgRec::StatusView);
        w.Form_Activate();
        QVERIFY(w.CmdSS->isHidden());
        QVERIFY(!w.FrmStatusRec->isHidden());
        QCOMPARE(w.TDescStatusRec->text(), QStringLiteral("Recording in progress"));
        QCOMPARE(w.TTimeRec->text(), QStringLiteral("1h 02m 03s"));
        QCOMPARE(w.TNumRec->text(), QStringLiteral("4"));
        QCOMPARE(w.PrgBarRec->value(), 4);
        w.TimerRec_Timer();
        QCOMPARE(w.PrgBarRec->value(), 4); // not followed until the next activation
        w.CmdSS_Click();                   // no effect in the status view
        QCOMPARE(w.RecState(), FrmCfgRec::Recording);

        w.setOptionRec(FrmCfgRec::StartStopView);
        w.Form_Activate();
        w.CmdSS_Click();
        QCOMPARE(w.RecState(), FrmCfgRec::Stopped);
        QCOMPARE(w.CmdSS->text(), QStringLiteral("Start"));
        QVERIFY(!w.TimerRec->isActive());
        QCOMPARE(fileLines(path(QStringLiteral("run.csv"))).size(), 5);

        // Start again over the file that holds the recording: only with the user's Yes.
        ScriptedDialogs& d = ScriptedDialogs::install();
        d.questionAnswers = {true};
        setClock.ms = 5000;
        w.CmdSS_Click();
        QCOMPARE(d.asked.size(), 1);
        QCOMPARE(d.asked[0].kind, QStringLiteral("question"));
        QVERIFY2(d.asked[0].filter.contains(path(QStringLiteral("run.csv"))), qPrintable(d.asked[0].filter));
        ScriptedDialogs::uninstall();
        setClock.ms = 5500;
        w.TimerRec_Timer();
        QCOMPARE(fileLines(path(QStringLiteral("run.csv"))),
                 QStringList{QStringLiteral("0.500, 45.5, 50, 4.5, 12.3, 5.21, 2.03, 3.18, ")});
        QCOMPARE(w.RecordCount(), 1);
    }

    // A recording that stops by itself, at the 50000-record limit (the 50001st tick writes
    // nothing, no error) or at a write error on a regular file: "Start" on the button and
    // "Recording stopped" in the status at once, without a new activation; the click that
    // was meant to stop it asks before it would empty the file, and No keeps the file.
    void stopsByItself_data() {
        QTest::addColumn<bool>("writeError");
        QTest::newRow("record limit") << false;
        QTest::newRow("write error") << true;
    }
    void stopsByItself() {
        QFETCH(bool, writeError);
        const QString file = path(writeError ? QStringLiteral("error.csv") : QStringLiteral("limit.csv"));
        ScriptedDialogs& d = ScriptedDialogs::install();
        startOn(file);
        QCOMPARE(w.CmdSS->text(), QStringLiteral("Stop"));
        {
            std::optional<FileSizeLimit> limit;
            if (writeError) {
                limit.emplace(4000);
                QVERIFY(limit->ok());
            }
            for (int i = 0; i <= Recorder::MaxRecords && w.RecState() == FrmCfgRec::Recording; ++i) {
                setClock.ms += 250;
                w.TimerRec_Timer();
            }
        }
        QCOMPARE(w.RecState(), FrmCfgRec::Stopped);
        QVERIFY(!w.TimerRec->isActive());
        QCOMPARE(w.CmdSS->text(), QStringLiteral("Start"));
        QVERIFY(!w.TFileRec->isReadOnly());
        QCOMPARE(w.TDescStatusRec->text(), QStringLiteral("Recording stopped"));
        QCOMPARE(w.PrgBarRec->value(), w.RecordCount());
        // A write error may leave the start of the line it failed on.
        const qsizetype lines = fileBytes(file).count("\r\n");
        QCOMPARE(lines, qsizetype(w.RecordCount()));
        if (writeError) {
            QVERIFY(lines > 10 && lines < 100);
            QVERIFY2(events().contains(QStringLiteral("in Sub 'SalvaFileRec'")), qPrintable(events()));
        } else {
            QCOMPARE(lines, qsizetype(Recorder::MaxRecords));
            QCOMPARE(events(), QString());
        }
        const QByteArray kept = fileBytes(file);

        w.CmdSS_Click(); // the user's click, meant as "Stop"
        QCOMPARE(d.asked.size(), 1);
        QCOMPARE(d.asked[0].kind, QStringLiteral("question"));
        QCOMPARE(w.RecState(), FrmCfgRec::Stopped);
        QCOMPARE(w.CmdSS->text(), QStringLiteral("Start"));
        QCOMPARE(fileBytes(file), kept);
        w.setOptionRec(FrmCfgRec::StatusView);
        w.Form_Activate();
        QCOMPARE(w.TDescStatusRec->text(), QStringLiteral("Recording stopped"));
        QCOMPARE(w.PrgBarRec->value(), int(lines));
        ScriptedDialogs::uninstall();
    }

    // The file chosen through Change is the user's choice: Start records over it without a
    // question, once; typing another name or starting again asks.
    void changeChoosesTheFile() {
        const QString file = path(QStringLiteral("chosen.csv"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier recording\r\n");
        old.close();
        ScriptedDialogs& d = ScriptedDialogs::install();
        w.setOptionRec(FrmCfgRec::StartStopView);
        w.Form_Activate();
        d.saveAnswers = {file};
        w.CmdChange_Click();
        w.CmdSS_Click();
        QCOMPARE(w.RecState(), FrmCfgRec::Recording);
        w.TimerRec_Timer();
        w.CmdSS_Click();
        QCOMPARE(fileLines(file).size(), 1);
        QCOMPARE(d.asked.size(), 1); // the save dialog only
        w.CmdSS_Click();
        QCOMPARE(d.asked.size(), 2);
        QCOMPARE(d.asked[1].kind, QStringLiteral("question"));
        QCOMPARE(w.RecState(), FrmCfgRec::Stopped);
        QCOMPARE(fileLines(file).size(), 1);
        ScriptedDialogs::uninstall();
    }

    // A full target stops the recording at the failing line, visibly and with the
    // routine's error; a target that cannot be opened starts nothing.
    void writeFailures() {
        if (!QFileInfo::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full here");
        startOn(QStringLiteral("/dev/full"));
        QCOMPARE(w.RecState(), FrmCfgRec::Recording);
        w.TimerRec_Timer();
        QCOMPARE(w.RecState(), FrmCfgRec::Stopped);
        QVERIFY(!w.TimerRec->isActive());
        QCOMPARE(w.RecordCount(), 0);
        QVERIFY2(events().contains(QStringLiteral("Error 61 in Sub 'SalvaFileRec'")), qPrintable(events()));
        QVERIFY(
            FrmMsgBox::instance().TxtMessage->toPlainText().contains(QStringLiteral("Recording stopped")));
        QCOMPARE(w.TDescStatusRec->text(), QStringLiteral("Recording stopped"));

        eventList().setStringList({});
        startOn(path(QStringLiteral("missing/folder/rec.csv")));
        QCOMPARE(w.RecState(), FrmCfgRec::Stopped);
        QVERIFY(!w.TimerRec->isActive());
        QVERIFY2(events().contains(QStringLiteral("in Sub 'StartRec'")), qPrintable(events()));
        // and the user is told in the message window, with the file and the cause.
        const QString told = FailedWrite::toldFailure(FailedWrite::Fault::MissingFolder,
                                                      path(QStringLiteral("missing/folder/rec.csv")),
                                                      QStringLiteral("StartRec"));
        QVERIFY2(told.isEmpty(), qPrintable(told));
    }

    // Change asks a save dialog with the CSV filter; a cancel keeps the name; nothing
    // while another file dialog is open.
    void changeFile() {
        ScriptedDialogs& d = ScriptedDialogs::install();
        w.setOptionRec(FrmCfgRec::StartStopView);
        w.Form_Activate();
        w.TFileRec->setText(QStringLiteral("old.csv"));
        d.saveAnswers = {path(QStringLiteral("new.csv")), QString()};
        d.onAsk = [](const ScriptedDialogs::Asked&) { QVERIFY(General::OperationBusy(OpFileDialog)); };
        w.CmdChange_Click();
        QCOMPARE(w.TFileRec->text(), path(QStringLiteral("new.csv")));
        w.CmdChange_Click();
        QCOMPARE(w.TFileRec->text(), path(QStringLiteral("new.csv")));
        QCOMPARE(d.asked.size(), 2);
        QCOMPARE(d.asked[0].kind, QStringLiteral("save"));
        QCOMPARE(d.asked[0].filter, QStringLiteral("Formato CSV (*.csv)"));
        QVERIFY(!General::OperationBusy(OpFileDialog));
        General::BeginOperation(OpFileDialog);
        w.CmdChange_Click();
        General::EndOperation(OpFileDialog);
        QCOMPARE(d.asked.size(), 2);
        ScriptedDialogs::uninstall();
    }

    // The menu entries open the two views; the exit tick closes a running recording.
    void menusAndExit() {
        frmMain main;
        frmMain::StartupEnvironment env = frmMain::DefaultStartupEnvironment();
        env.endProcess = [] {};
        main.setStartupEnvironment(env);
        main.MnuStatusRec->trigger();
        QVERIFY(w.isVisible());
        QCOMPARE(w.OptionRec(), int16_t(FrmCfgRec::StatusView));
        main.MnuStartStopRec->trigger();
        QCOMPARE(w.OptionRec(), int16_t(FrmCfgRec::StartStopView));
        QVERIFY(!w.CmdSS->isHidden());
        startOn(QStringLiteral("exit.csv"));
        w.close(); // the close box hides; the recording goes on
        QVERIFY(!w.isVisible());
        QCOMPARE(w.RecState(), FrmCfgRec::Recording);
        w.TimerRec_Timer();
        main.TimerEnd_Timer();
        QCOMPARE(w.RecState(), FrmCfgRec::Stopped);
        QCOMPARE(fileLines(path(QStringLiteral("exit.csv"))).size(), 1);
    }

    void screenshots() {
        const QString out = qEnvironmentVariable("TARLIX_SCREENSHOT_DIR");
        if (out.isEmpty()) QSKIP("set TARLIX_SCREENSHOT_DIR to write the pictures of the recorder");
        startOn(QStringLiteral("DataRec.csv"));
        for (int i = 0; i < 1234; ++i) {
            setClock.ms += 250;
            w.TimerRec_Timer();
        }
        w.setOptionRec(FrmCfgRec::StartStopView);
        w.show();
        w.Form_Activate();
        w.TFileRec->setText(QStringLiteral("/home/service/Documents/DataRec.csv")); // a typical place
        QVERIFY(w.grab().save(QDir(out).filePath(QStringLiteral("FrmCfgRec-StartStop.png"))));
        w.setOptionRec(FrmCfgRec::StatusView);
        w.Form_Activate();
        QVERIFY(w.grab().save(QDir(out).filePath(QStringLiteral("FrmCfgRec-Status.png"))));
    }
};

QTEST_MAIN(TestRecorder)
#include "tst_recorder.moc"
