// Starting another program at exit: the path is the program, whatever characters it
// holds; a path that cannot be started is logged and posted, nothing else runs.
#include "console/gestgen_process.h"

#include "link/eventlist.h"
#include "model/program_state.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestGestGenProcess : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // A script that writes its name into a marker file beside it.
    QString makeScript(const QString& name, const QString& marker) {
        // An empty return means the script could not be created. The single quotes in its text let
        // the marker path hold blanks.
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
        // Closed before anyone runs it: the text is then on disk, and Linux refuses to execute a
        // file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QVERIFY(dir.isValid());
    }
    void init() {
        // Runs before each data row too. The reset comes first so that the log path set after it
        // stands; the old log and events go so that a test counts from zero.
        resetProgramState();
        programState().LogFilePath = dir.filePath(QStringLiteral("Tarlix.log"));
        QFile::remove(programState().LogFilePath);
        eventList().clear();
    }

    void startsThePathAsTheProgram() {
        const QString marker = dir.filePath(QStringLiteral("marker"));
        const QString injected = dir.filePath(QStringLiteral("injected"));
        // Blanks, a semicolon and a command substitution are part of the file name.
        const QString path =
            makeScript(QStringLiteral("Tarlix 2.0; touch injected $(touch injected).sh"), marker);
        QVERIFY(!path.isEmpty());
        QVERIFY(GestGen::EseguiProgramma(path));
        // A true return does not mean that the script has run yet, so the marker is polled for up
        // to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        QVERIFY(!QFile::exists(injected));
        QVERIFY(!QFile::exists(programState().LogFilePath));
        QCOMPARE(eventList().count(), 0);
    }

    void failureIsLoggedAndPosted_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << dir.filePath(QStringLiteral("no such tool"));
        QTest::newRow("not executable") << dir.filePath(QStringLiteral("plain.txt"));
        // /bin/sh exists, so splitting this text at the blanks would start a shell and return
        // true; taken whole, it names no file.
        QTest::newRow("a command line is not a program") << QStringLiteral("/bin/sh -c true");
    }
    void failureIsLoggedAndPosted() {
        QFETCH(QString, path);
        // Created here without execute permission, so that the second row fails on that and not on
        // a missing file.
        QFile plain(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        QVERIFY(!GestGen::EseguiProgramma(path));
        QFile log(programState().LogFilePath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        // Opened without the Text flag, the log keeps its line ends, so one CR LF pair means one
        // logged line.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 1);
        QVERIFY(text.contains(QStringLiteral("Error in CreateProcess ") + path));
        QCOMPARE(eventList().count(), 1);
        QVERIFY(eventList().line(0).contains(QStringLiteral("Error in CreateProcess ") + path));
    }
};

QTEST_MAIN(TestGestGenProcess)
#include "tst_gestgen_process.moc"
