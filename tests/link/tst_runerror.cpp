// The run-time error texts and the numbers of file errors, and the scripted dialog
// service the window tests use.
#include "console/dialogs.h"
#include "model/runerror.h"

#include "scripted_dialogs.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

// Pins expected run-time numbers and message texts to sample inputs: first to plain numbers and
// errno values, then to Qt file objects whose open has just failed. The last slot installs a
// dialog double, queues answers through the reference it gets, and checks that Dialogs hands them
// out and logs the calls. Slots share nothing but that installed double, which is removed again at
// the end.
class TstRunError : public QObject {
    Q_OBJECT
private slots:
    void subErrorText() {
        QCOMPARE(Util::SubErrorText(75, QStringLiteral("SalvaValoriSonda"), QStringLiteral("Path/File access error")),
                 QStringLiteral("Error 75 in Sub 'SalvaValoriSonda'\r\nPath/File access error"));
        QCOMPARE(Util::SubErrorText({6, QStringLiteral("Overflow")}, QStringLiteral("X")),
                 QStringLiteral("Error 6 in Sub 'X'\r\nOverflow"));
    }

    void errnoNumbers_data() {
        QTest::addColumn<int>("errnum");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << ENOENT << 53;
        QTest::newRow("not a folder") << ENOTDIR << 76;
        QTest::newRow("no right") << EACCES << 70;
        QTest::newRow("read-only file system") << EROFS << 70;
        QTest::newRow("full") << ENOSPC << 61;
        QTest::newRow("i/o") << EIO << 57;
        QTest::newRow("too many") << EMFILE << 67;
        QTest::newRow("name too long") << ENAMETOOLONG << 52;
        // EBUSY is the sample for an errno without a row of its own.
        QTest::newRow("other") << EBUSY << 75;
    }
    void errnoNumbers() {
        QFETCH(int, errnum);
        QFETCH(int, number);
        QCOMPARE(Util::FileRunError(errnum).number, number);
        QVERIFY(!Util::FileRunError(errnum).description.isEmpty());
    }

    // Real failures: a save into a folder that does not exist, a read of a missing file.
    void realFileFailures() {
        QTemporaryDir dir;
        QSaveFile save(dir.filePath(QStringLiteral("no/such/folder/x.txt")));
        QVERIFY(!save.open(QIODevice::WriteOnly));
        // The system reports ENOENT here too, which errnoNumbers maps to 53, so 76 shows that this
        // overload tells a missing folder from a missing file. errno must still hold the failure
        // of open.
        QCOMPARE(Util::FileRunError(save, errno).number, 76);
        QCOMPARE(Util::FileRunError(save).number, 76);

        QFile missing(dir.filePath(QStringLiteral("missing.txt")));
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        QCOMPARE(Util::FileRunError(missing, errno).number, 53);
        QCOMPARE(Util::FileRunError(missing).number, 53);
    }

    void scriptedDialogs() {
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        dialogs.openAnswers.push_back(QStringLiteral("/tmp/a.zwp"));
        dialogs.colorAnswers.push_back(0x0000FFu);
        QCOMPARE(Dialogs::openFileName(nullptr, QStringLiteral("Load"), Dialogs::FileKind::ParameterFile),
                 QStringLiteral("/tmp/a.zwp"));
        // The one queued answer is used up, so this call gets an empty name.
        QCOMPARE(Dialogs::openFileName(nullptr, QStringLiteral("Load"), Dialogs::FileKind::ParameterFile),
                 QString()); // cancelled
        QCOMPARE(Dialogs::saveFileName(nullptr, QStringLiteral("Save"), Dialogs::FileKind::Report),
                 QString());
        QCOMPARE(Dialogs::color(nullptr, 0), std::optional<uint32_t>(0x0000FFu));
        // An empty optional keeps a cancelled choice apart from colour 0.
        QCOMPARE(Dialogs::color(nullptr, 0), std::optional<uint32_t>());
        // Two open, one save and two colour calls: unanswered ones are logged too.
        QCOMPARE(dialogs.asked.size(), 5);
        QCOMPARE(dialogs.asked.first().filter, QStringLiteral("Formato ZWP (*.zwp)"));
        ScriptedDialogs::uninstall();
    }
};

QTEST_GUILESS_MAIN(TstRunError)
#include "tst_runerror.moc"
