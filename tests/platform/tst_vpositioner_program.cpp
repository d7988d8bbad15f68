// The vpositioner program: prints the tool-side path, points COM<n> at it while
// it runs, answers there, and puts the setting back when stopped by a signal.
#include "platform/qvlib.h"
#include "test_env.h"
#include "vp_link.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Runs the built program as a child process, so vpositioner must lie in the same directory as this
// test. Should a check fail midway, the QProcess destructor kills the child.
class TestVpositionerProgram : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }

    void runsUntilSignalled_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void runsUntilSignalled() {
        QFETCH(int, signalNumber);
        QTemporaryDir config;
        QVERIFY(config.isValid());
        // The child finds this file through XDG_CONFIG_HOME, so the user's own settings stay
        // untouched. The path must match the one the program's settings use.
        const QString file = config.path() + QStringLiteral("/QuorvinPelvo/QuorvinPelvo.conf");
        {
            // The inner scope matters: the QSettings destructor writes the value to disk, so the
            // child finds the old port setting when it starts.
            QSettings before(file, QSettings::IniFormat);
            before.setValue(QStringLiteral("Ports/COM9"), QStringLiteral("/dev/ttyUSB3"));
        }

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vpositioner"),
                      {QStringLiteral("--com"), QStringLiteral("9")});
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY(program.canReadLine());
        const QString path = QString::fromLocal8Bit(program.readLine()).trimmed();
        QVERIFY(path.startsWith(QStringLiteral("/dev/pts/")));
        QTRY_VERIFY(program.canReadLine()); // the settings line: written by now
        // A new QSettings object is used for the check so that it reads what the child wrote.
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("Ports/COM9")).toString(), path);

        // It answers command 0 there (through this test's own, isolated settings).
        QSettings().setValue(QStringLiteral("Ports/COM9"), path);
        int32_t handle = -1;
        int32_t in = 8192;
        int32_t out = 1024;
        QCOMPARE(qvlib::OpenPort(handle, 9, in, out), qvlib::kPortOk);
        QCOMPARE(qvlib::SetupPort(handle, 57600, 8, 1, 0, 0), qvlib::kPortOk);
        const QByteArray request = VpLink::request(false, QByteArray(1, char(0x80)), 0);
        uint8_t reply[101] = {};
        int32_t length = 0;
        QCOMPARE(qvlib::SendReceiveCom(handle, reinterpret_cast<const uint8_t*>(request.constData()),
                                       uint8_t(request.size()), reply, length, 100),
                 qvlib::kExchangeReceived);
        const VpReply r = parseVpReply(QByteArray(reinterpret_cast<const char*>(reply), length));
        QVERIFY(r.ok && r.checkOk);
        QCOMPARE(r.command, uint8_t(0));
        qvlib::ClosePort(handle);

        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        QVERIFY(program.waitForFinished(5000));
        // An unhandled signal would end the child at once and be reported as a crash exit. A
        // normal exit with code 0 shows that the program caught the signal and left in order,
        // which it must do to restore the old port.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("Ports/COM9")).toString(),
                 QStringLiteral("/dev/ttyUSB3"));
    }
};

QTEST_GUILESS_MAIN(TestVpositionerProgram)
#include "tst_vpositioner_program.moc"
