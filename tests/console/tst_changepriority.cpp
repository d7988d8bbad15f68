// The process priority: which nice value each class asks for, and that a change is
// either applied or refused with exactly one log-file line, never a real-time
// scheduling class.
#include "console/changepriority.h"

#include "model/program_state.h"
#include "test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sched.h>
#include <sys/resource.h>

using namespace ChangePriority;

namespace {

int niceNow() {
    errno = 0;
    return getpriority(PRIO_PROCESS, 0);
}

int logLineCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.readAll().count("\r\n");
}

} // namespace

class TestChangePriority : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QVERIFY(dir.isValid());
        StartNice(); // as the program does: the value at start is taken before any change
    }
    void init() {
        resetProgramState();
        programState().LogFilePath = dir.filePath(QStringLiteral("Tarlix.log"));
        QFile::remove(programState().LogFilePath);
    }

    void niceForClass_data() {
        QTest::addColumn<uint>("priorityClass");
        QTest::addColumn<int>("startNice");
        QTest::addColumn<int>("nice"); // 99: unknown class
        QTest::newRow("normal keeps the start") << uint(NormalPriorityClass) << 5 << 5;
        QTest::newRow("real-time is only high") << uint(RealtimePriorityClass) << 0 << -10;
        QTest::newRow("high") << uint(HighPriorityClass) << 0 << -10;
        QTest::newRow("raising never weakens") << uint(RealtimePriorityClass) << -15 << -15;
        QTest::newRow("above normal") << uint(AboveNormalPriorityClass) << 0 << -5;
        QTest::newRow("below normal") << uint(BelowNormalPriorityClass) << 0 << 10;
        QTest::newRow("lowering never strengthens") << uint(BelowNormalPriorityClass) << 15 << 15;
        QTest::newRow("idle") << uint(IdlePriorityClass) << 0 << 19;
        QTest::newRow("unknown") << 0x1234u << 0 << 99;
    }
    void niceForClass() {
        QFETCH(uint, priorityClass);
        QFETCH(int, startNice);
        QFETCH(int, nice);
        const std::optional<int> got = NiceValueForClass(priorityClass, startNice);
        QCOMPARE(got.value_or(99), nice);
    }

    void unknownClassIsOneLogLine() {
        const int before = niceNow();
        QVERIFY(!SetProcessPriority(0x1234));
        QCOMPARE(logLineCount(programState().LogFilePath), 1);
        QCOMPARE(niceNow(), before);
    }

    // Raising is allowed or refused depending on the user's limits here; either way the
    // outcome is consistent, and the scheduling class stays the time-shared one.
    void raiseAndRestore() {
        const int start = StartNice();
        const bool raised = SetRealtimePriority();
        if (raised) {
            QCOMPARE(niceNow(), std::min(start, -10));
            QCOMPARE(logLineCount(programState().LogFilePath), 0);
        } else {
            QCOMPARE(niceNow(), start);
            QCOMPARE(logLineCount(programState().LogFilePath), 1);
            QFile log(programState().LogFilePath);
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(log.readAll().contains("Error in SetPriorityClass 0x100"));
        }
        QCOMPARE(sched_getscheduler(0), SCHED_OTHER);

        QVERIFY(SetNormalPriority() || !raised);
        QCOMPARE(niceNow(), start);
    }
};

QTEST_GUILESS_MAIN(TestChangePriority)
#include "tst_changepriority.moc"
