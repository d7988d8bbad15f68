// Benchmark (not a timed test): start-up with a settings file of a million junk lines.
// The whole start-up runs as the program runs it (the real "Select Communication"
// accepted on "NOPORT"); printed are its time, how far resident memory rose during it
// and the rewrites of the file. With the tool's limit the file is refused with a
// message and left as it is; for comparison the same start-up runs with an ordinary
// file and once more with the limit lifted, reading the junk.
#include "console/frmmain.h"

#include "console/settings.h"
#include "console/startup_seams.h"
#include "file_writes.h"
#include "console/frmselezione.h"
#include "model/program_state.h"
#include "platform/settings_file.h"
#include "test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <limits>

namespace {

constexpr int JunkLines = 1000000;

// A figure of /proc/self/status in MiB: "VmHWM" (the peak of resident memory since
// the last reset) or "VmRSS" (resident memory now).
double statusMiB(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void acceptOnNoPortWhenShown() {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto* dialog = qobject_cast<FrmSelezione*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->deleteLater();
        dialog->CmbPorta->setCurrentIndex(dialog->CmbPorta->findText(QStringLiteral("NOPORT")));
        dialog->CmdConferma->click();
    });
    poll->start(1);
}

} // namespace

class BenchSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    struct Run {
        double ms = 0;
        double peakMiB = 0; // above the resident memory at its start
        int rewrites = 0;
        QStringList warnings;
    };

    Run startOnce(const QString& path) {
        resetProgramState();
        StartupSeams::reset();
        Run run;
        FileWrites writes(path);
        auto window = std::make_unique<frmMain>();
        frmMain::StartupEnvironment env = frmMain::DefaultStartupEnvironment();
        env.logFilePath = [this] { return dir.filePath(QStringLiteral("Tarlix.log")); };
        env.showWarning = [&run](QWidget*, const QString&, const QString& text) { run.warnings << text; };
        env.endProcess = [] {};
        window->setStartupEnvironment(env);
        acceptOnNoPortWhenShown();
        resetPeakResident();
        const double residentBefore = statusMiB("VmRSS");
        QElapsedTimer clock;
        clock.start();
        window->Form_Load();
        run.ms = double(clock.nsecsElapsed()) / 1e6;
        run.peakMiB = statusMiB("VmHWM") - residentBefore;
        run.rewrites = writes.take();
        window->close();
        return run;
    }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }

    void startupWithAMillionJunkLines() {
        const QString path = Settings::FileName();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const auto writeFile = [&](const QByteArray& content) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(content) == content.size();
        };
        // The junk stands in the section the tool reads, where the reader has to go
        // through all of it.
        const QByteArray keys =
            "[HART]\nSendReceiveMode=0\n[Config]\nModCom=0\nPortCom=-1\nAutoComm=0\nMeasUnits=0\n";
        QByteArray content = keys;
        content.reserve(32 * 1024 * 1024);
        for (int i = 0; i < JunkLines; ++i)
            content += "junk line number " + QByteArray::number(i) + " = x\n";
        const double fileMiB = double(content.size()) / (1024.0 * 1024.0);

        QVERIFY(writeFile(keys));
        const Run ordinary = startOnce(path);
        qInfo().noquote() << QStringLiteral("start-up with an ordinary settings file (%1 bytes): %2 ms, peak "
                                            "resident memory %3 MiB above its start, %4 rewrites")
                                 .arg(keys.size())
                                 .arg(ordinary.ms, 0, 'f', 0)
                                 .arg(ordinary.peakMiB, 0, 'f', 0)
                                 .arg(ordinary.rewrites);

        QVERIFY(writeFile(content));
        const Run refused = startOnce(path);
        QCOMPARE(refused.warnings.size(), 1);
        QCOMPARE(refused.rewrites, 0);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == content);
        }
        qInfo().noquote()
            << QStringLiteral("start-up with a settings file of %1 junk lines (%2 MiB, limit %3 bytes): "
                              "%4 ms, peak resident memory %5 MiB above its start, %6 rewrites; refused with "
                              "the message: %7")
                   .arg(JunkLines)
                   .arg(fileMiB, 0, 'f', 1)
                   .arg(SettingsFile::LimitBytes())
                   .arg(refused.ms, 0, 'f', 0)
                   .arg(refused.peakMiB, 0, 'f', 0)
                   .arg(refused.rewrites)
                   .arg(refused.warnings.value(0));

        SettingsFile::SetLimitBytes(std::numeric_limits<qint64>::max());
        const Run read = startOnce(path);
        SettingsFile::SetLimitBytes(0);
        qInfo().noquote() << QStringLiteral(
                                 "the same with the limit lifted (the file read): %1 ms, peak resident "
                                 "memory %2 MiB above its start, %3 rewrites")
                                 .arg(read.ms, 0, 'f', 0)
                                 .arg(read.peakMiB, 0, 'f', 0)
                                 .arg(read.rewrites);
    }
};

QTEST_MAIN(BenchSettings)
#include "bench_settings.moc"
