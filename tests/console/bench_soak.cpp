// Soak benchmarks (not timed tests): the real tool's code against the virtual positioner
// over a pseudo-terminal for minutes at a time, with the refresh timer running as in the
// field. Each run prints the tool's CPU share, its resident memory at the start and the
// end, the requests the positioner answered and the log lines written:
//   refresh          the plain refresh;
//   silentDevice     the device falls silent for a minute and comes back (the tool
//                    counts the link lost and downloads the configuration again);
//   adapterReplaced  the pseudo-terminal vanishes and a new one appears behind the same
//                    COM mapping, as a USB adapter pulled and plugged in again.
// The CPU share is the main thread's, where the tool runs (the positioner has its own
// thread). TARLIX_SOAK_SECONDS sets the length of a run (600 by default), TARLIX_SOAK_SILENCE_SECONDS
// the silence (60).
#include "console/frmmain.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

using MainRoad::Fixture;

namespace {

int envSeconds(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// CPU time of the calling thread: the tool runs on the main thread; the virtual
// positioner's own thread is not the tool and is left out.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

int logLines() {
    QFile log(programState().LogFilePath);
    if (!log.open(QIODevice::ReadOnly)) return 0;
    return int(log.readAll().count("\r\n"));
}

// Runs the event loop for ms without polling (a polling wait would add its own CPU
// time to the tool's), returning early once done() holds (checked every 100 ms).
void runFor(int ms, const std::function<bool()>& done = {}) {
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer check;
    if (done) {
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        check.start(100);
    }
    end.start(ms);
    loop.exec();
}

struct Soak {
    Fixture f;
    double cpu0 = 0, rss0 = 0;
    QElapsedTimer wall;

    bool start() {
        QString error;
        if (!f.start(true, &error)) {
            qWarning() << error;
            return false;
        }
        f.window().show();
        f.window().activateWindow();
        // The first activation's download, then the refresh timer as start-up armed it.
        if (!QTest::qWaitFor([] { return !programState().DownloadPending; }, 10000)) return false;
        runFor(3000); // settle: the window's first paints and the first ticks
        f.window().setTimerRefreshEnabled(true);
        cpu0 = cpuSeconds();
        rss0 = residentMb();
        wall.start();
        f.vp.clearJournal();
        return true;
    }

    void report(const QString& name, const QString& extra = QString()) {
        const double seconds = double(wall.elapsed()) / 1000.0;
        qInfo().noquote() << QStringLiteral("%1: %2 s, CPU %3 % of one core, resident %4 MB -> %5 MB, "
                                            "%6 requests answered, %7 log lines%8")
                                 .arg(name)
                                 .arg(seconds, 0, 'f', 0)
                                 .arg(100.0 * (cpuSeconds() - cpu0) / seconds, 0, 'f', 2)
                                 .arg(rss0, 0, 'f', 1)
                                 .arg(residentMb(), 0, 'f', 1)
                                 .arg(f.vp.journalCount())
                                 .arg(logLines())
                                 .arg(extra);
    }
};

} // namespace

class BenchSoak : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }

    void refresh() {
        Soak s;
        QVERIFY(s.start());
        runFor(1000 * envSeconds("TARLIX_SOAK_SECONDS", 600));
        s.report(QStringLiteral("refresh"));
    }

    void silentDevice() {
        Soak s;
        QVERIFY(s.start());
        const int total = 1000 * envSeconds("TARLIX_SOAK_SECONDS", 600);
        const int silence = 1000 * envSeconds("TARLIX_SOAK_SILENCE_SECONDS", 60);
        runFor((total - silence) / 2);
        s.f.vp.setFault(VpFault::Silence);
        runFor(silence);
        const bool lost = s.f.window().RefreshCounters().ComunicazionePersa;
        const int before = s.f.vp.journalCount();
        s.f.vp.clearFaults();
        QElapsedTimer back;
        back.start();
        // Back: the next good tick finds the link again and downloads once more.
        const bool recovered = QTest::qWaitFor(
            [&] { return s.f.vp.journalCount() > before + 20 && !s.f.window().RefreshCounters().ComunicazionePersa; },
            60000);
        const qint64 recoveryMs = back.elapsed();
        runFor(total - silence - (total - silence) / 2 - int(recoveryMs));
        s.report(QStringLiteral("silent device"),
                 QStringLiteral("; link counted lost: %1; back after %2 ms%3")
                     .arg(lost ? QStringLiteral("yes") : QStringLiteral("no"))
                     .arg(recoveryMs)
                     .arg(recovered ? QString() : QStringLiteral(" (NOT recovered)")));
        QVERIFY(recovered);
    }

    void adapterReplaced() {
        Soak s;
        QVERIFY(s.start());
        // The port is named by a link that goes with the adapter, as /dev/serial/by-id is.
        QTemporaryDir dir;
        const QString byId = dir.filePath(QStringLiteral("usb-Quorvin-Pelvo-if00"));
        QVERIFY(QFile::link(s.f.vp.toolPath(), byId));
        QSettings().setValue(QStringLiteral("Ports/COM%1").arg(MainRoad::VpCom), byId);
        const int total = 1000 * envSeconds("TARLIX_SOAK_SECONDS", 600);
        runFor(total / 2);
        s.f.vp.hangUp();
        QVERIFY(QFile::remove(byId));
        runFor(10000); // unplugged for a while
        s.f.vp.stop();
        QVERIFY(s.f.vp.start());
        QVERIFY(QFile::link(s.f.vp.toolPath(), byId));
        const int before = s.f.vp.journalCount();
        QElapsedTimer back;
        back.start();
        const bool recovered = QTest::qWaitFor([&] { return s.f.vp.journalCount() > before + 20; }, 60000);
        const qint64 recoveryMs = back.elapsed();
        runFor(total / 2 - 10000 - int(recoveryMs));
        s.report(QStringLiteral("adapter replaced"), QStringLiteral("; back after %1 ms%2")
                                                         .arg(recoveryMs)
                                                         .arg(recovered ? QString() : QStringLiteral(" (NOT recovered)")));
        QVERIFY(recovered);
    }
};

int main(int argc, char** argv) {
    // Runs last minutes: give them time. Qt Test's watchdog ends the program after five
    // minutes otherwise, and here it counted from the program's start, not per function.
    const int seconds = envSeconds("TARLIX_SOAK_SECONDS", 600);
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((8 * seconds + 600) * 1000));
    QApplication app(argc, argv);
    BenchSoak soak;
    return QTest::qExec(&soak, argc, argv);
}
#include "bench_soak.moc"
