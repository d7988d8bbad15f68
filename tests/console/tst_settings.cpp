// The settings keys: defaults of an empty store, the out-of-range rules and the stored
// text form; what a write does to the file, writes in a batch, and a file too large
// to be the tool's.
#include "console/settings.h"

#include "file_writes.h"
#include "model/program_state.h"
#include "platform/portmap.h"
#include "platform/settings_file.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSettings>
#include <QTest>

namespace {

// Plants raw text through a QSettings object of its own, so a test can store values that the typed
// Settings writers would not produce, such as "0,6". The object is destroyed on return, which
// flushes the change to the file.
void store(const QString& section, const QString& key, const QString& text) {
    QSettings s(Settings::Application, Settings::Application);
    s.setValue(section + '/' + key, text);
}

// Reads the text back without the range rules of Settings. The fallback "<missing>" keeps an
// absent key apart from a key that holds an empty string.
QString stored(const QString& section, const QString& key) {
    QSettings s(Settings::Application, Settings::Application);
    return s.value(section + '/' + key, QStringLiteral("<missing>")).toString();
}

} // namespace

// Qt Test runs init before and cleanup after each test function and each data row. A function
// whose name ends in _data fills the table for the test of the same name, which fetches its
// columns by their text names.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init. The order matters because init clears the whole store
    // under the application's name, so the redirection has to be in place by then.
    void initTestCase() { TestEnv::isolateSettings(); }
    // Rows of a table share nothing through the store: each one starts with no keys, so a key that
    // a row does not set reads as its default.
    void init() {
        SettingsFile::SetLimitBytes(0);
        QSettings(Settings::Application, Settings::Application).clear();
    }
    // Runs even when a failed check has returned early from a test, so the small limit of the
    // large-file test does not stay set.
    void cleanup() { SettingsFile::SetLimitBytes(0); }

    // A settings file with a line the reader cannot parse, as a hand-written comment: a
    // write saves the value and logs nothing about a failure; the file is rewritten
    // without the comment.
    void writeIntoAFileWithAComment() {
        const QString path = QSettings(Settings::Application, Settings::Application).fileName();
        // The file is opened directly below, and QFile does not create missing directories.
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            // The inner scope closes the file at its brace, so the text is on disk before Settings
            // first writes.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The Ports entry belongs to no setting written here; finding it afterwards shows that
            // the rewrite drops the unreadable line but keeps the readable rest.
            file.write("# my adapter\n[Ports]\nCOM5=/dev/ttyUSB0\n[Config]\nModCom=1\n");
        }
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("Tarlix.log"));
        programState().LogFilePath = log;
        Settings::WriteMeasUnits(1);
        Settings::WriteSendReceiveMode(1);
        programState().LogFilePath.clear();
        QCOMPARE(stored(Settings::SectionConfig, QStringLiteral("MeasUnits")), QStringLiteral("1"));
        QCOMPARE(stored(Settings::SectionHart, QStringLiteral("SendReceiveMode")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("Ports"), QStringLiteral("COM5")), QStringLiteral("/dev/ttyUSB0"));
        QFile written(log);
        // A log that was never created passes, since nothing was logged. If it exists, it must
        // open and must not hold the failure phrase.
        QVERIFY(!written.exists() || (written.open(QIODevice::ReadOnly) && !written.readAll().contains("could not be saved")));
    }

    void emptyStore() {
        QCOMPARE(Settings::ReadComMode(), 0);
        // The default for an absent key differs from the result for unusable text: no PortCom
        // gives port 1, while "COM4" gives -1. AutoComm likewise is true when absent but false for
        // "yes".
        QCOMPARE(Settings::ReadPortCom(), 1);
        QCOMPARE(Settings::ReadAutoComm(), true);
        QCOMPARE(Settings::ReadMeasUnits(), 0);
        QCOMPARE(Settings::ReadSendReceiveMode(), 0);
        for (int level = 1; level <= 3; ++level)
            QCOMPARE(Settings::ReadPassword(level), QString());
        // Reading writes nothing.
        QVERIFY(QSettings(Settings::Application, Settings::Application).allKeys().isEmpty());
    }

    // The text is read as a number with either decimal sign, rounded to a whole number, and
    // anything that is then not 0 becomes mode 1. So "-1" and "5" both give 1, and "0,4" rounds to
    // 0.
    void comMode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("5 is out of range") << "5" << 1;
        QTest::newRow("2") << "2" << 1;
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("decimal comma 0,6 rounds to 1") << "0,6" << 1;
        QTest::newRow("decimal point 0.6") << "0.6" << 1;
        // A half goes to the even neighbour: 0,5 becomes 0, where rounding halves up would give 1.
        // The next row, 1,5, becomes 2, which is out of range and so gives mode 1.
        QTest::newRow("0,5 halves to even") << "0,5" << 0;
        QTest::newRow("1,5 halves to 2") << "1,5" << 1;
        QTest::newRow("0,4") << "0,4" << 0;
        QTest::newRow("no number") << "RS232" << 0;
        QTest::newRow("empty text") << "" << 0;
        // A number too large for the integer type still counts as out of range and gives 1. It
        // must not fall back to 0 as text without a number does.
        QTest::newRow("beyond 16 bits") << "99999999" << 1;
        QTest::newRow("beyond single precision") << "1e300" << 1;
    }
    void comMode() {
        QFETCH(QString, text);
        QFETCH(int, mode);
        store("Config", "ModCom", text);
        QCOMPARE(Settings::ReadComMode(), mode);
    }

    // Rounding comes first and the range check second: "0,4" becomes 0, and whatever is below 1
    // then becomes -1. Only a number at the start counts, so "4 (USB)" gives 4 but "COM4" counts
    // as 0 and ends as -1.
    void portCom_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("50") << "50" << 50;
        QTest::newRow("0 is NOPORT") << "0" << -1;
        QTest::newRow("-1 is NOPORT") << "-1" << -1;
        QTest::newRow("-7 is NOPORT") << "-7" << -1;
        QTest::newRow("2,6 rounds to 3") << "2,6" << 3;
        QTest::newRow("0,4 rounds to 0") << "0,4" << -1;
        QTest::newRow("leading number") << "4 (USB)" << 4;
        QTest::newRow("no number") << "COM4" << -1;
    }
    void portCom() {
        QFETCH(QString, text);
        QFETCH(int, port);
        store("Config", "PortCom", text);
        QCOMPARE(Settings::ReadPortCom(), port);
    }

    // This switch is on for any number other than 0, tested before rounding. That is why "0.4" is
    // true here while "0,4" gives 0 for the communication mode.
    void autoComm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("5") << "5" << true;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("0.4 is not rounded away") << "0.4" << true;
        QTest::newRow("no number") << "yes" << false;
    }
    void autoComm() {
        QFETCH(QString, text);
        QFETCH(bool, on);
        store("Config", "AutoComm", text);
        QCOMPARE(Settings::ReadAutoComm(), on);
    }

    // Out-of-range values fall to 0 here, not to 1 as for the communication mode: "2" gives 0.
    // Rounding still comes first, so "0,6" gives 1.
    void measUnits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("-1 is metric") << "-1" << 0;
        QTest::newRow("2 is metric") << "2" << 0;
        QTest::newRow("0,6 rounds to imperial") << "0,6" << 1;
    }
    void measUnits() {
        QFETCH(QString, text);
        QFETCH(int, units);
        store("Config", "MeasUnits", text);
        QCOMPARE(Settings::ReadMeasUnits(), units);
        // Start-up saves back the value it applied.
        Settings::WriteMeasUnits(Settings::ReadMeasUnits());
        // The stored text is now normalised: "2" has been replaced by "0" and "0,6" by "1".
        QCOMPARE(stored("Config", "MeasUnits"), QString::number(units));
    }

    // Same rule as for the units, but in section HART: only a value that rounds to 1 selects 1, so
    // "7" and "-1" both give 0.
    void sendReceiveMode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("7 selects 0") << "7" << 0;
        QTest::newRow("-1 selects 0") << "-1" << 0;
        QTest::newRow("0,6 rounds to 1") << "0,6" << 1;
    }
    void sendReceiveMode() {
        QFETCH(QString, text);
        QFETCH(int, mode);
        store("HART", "SendReceiveMode", text);
        QCOMPARE(Settings::ReadSendReceiveMode(), mode);
        Settings::WriteSendReceiveMode(Settings::ReadSendReceiveMode());
        QCOMPARE(stored("HART", "SendReceiveMode"), QString::number(mode));
    }

    void sectionsAreSeparate() {
        // The timing mode lives in section HART, not Config.
        store("Config", "SendReceiveMode", "1");
        // The value 1 exists only under Config, so a reader that looked in the wrong section would
        // return 1 instead of the default.
        QCOMPARE(Settings::ReadSendReceiveMode(), 0);
        store("HART", "ModCom", "1");
        QCOMPARE(Settings::ReadComMode(), 0);
    }

    // The texts column lists ModCom, PortCom and AutoComm in that order. The flag is stored as 1
    // or 0, not as true or false, and the missing port as -1.
    void commChoiceIsStoredAsText_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("autoComm");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("modem, NOPORT, automatic") << 1 << -1 << true << QStringList({"1", "-1", "1"});
        QTest::newRow("rs232, COM12, manual") << 0 << 12 << false << QStringList({"0", "12", "0"});
    }
    void commChoiceIsStoredAsText() {
        QFETCH(int, mode);
        QFETCH(int, port);
        QFETCH(bool, autoComm);
        QFETCH(QStringList, texts);
        Settings::WriteCommChoice(mode, port, autoComm);
        QCOMPARE(QStringList(
                     {stored("Config", "ModCom"), stored("Config", "PortCom"), stored("Config", "AutoComm")}),
                 texts);
        // The stored texts must also pass the range rules on the way back, so each choice survives
        // a full round trip; -1 stays -1.
        QCOMPARE(Settings::ReadComMode(), mode);
        QCOMPARE(Settings::ReadPortCom(), port);
        QCOMPARE(Settings::ReadAutoComm(), autoComm);
    }

    // Levels 1 to 3 each have a key. A write to level 4 is dropped and a read of level 0 gives an
    // empty string, the same result as for level 2, which has a key but no value here.
    void passwords() {
        Settings::WritePassword(1, "salt1$hash1");
        Settings::WritePassword(3, "salt3$hash3");
        Settings::WritePassword(4, "ignored");
        QCOMPARE(stored("Config", "UserPwd"), QString("salt1$hash1"));
        QCOMPARE(stored("Config", "AdvancedPwd"), QString("<missing>"));
        QCOMPARE(stored("Config", "AdvancedExtraPwd"), QString("salt3$hash3"));
        QCOMPARE(Settings::ReadPassword(1), QString("salt1$hash1"));
        QCOMPARE(Settings::ReadPassword(2), QString());
        QCOMPARE(Settings::ReadPassword(0), QString());
        // Counting the keys shows that the write to level 4 did not land under some other name
        // either.
        QCOMPARE(QSettings(Settings::Application, Settings::Application).allKeys().size(), 2);
    }

    // A value typed into the store file by hand is read as the same text: a decimal
    // comma (which the file format would otherwise split into a list) included.
    void handWrittenFile_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("comMode");
        QTest::addColumn<int>("port");
        // Each row sets one key, so the other column holds the default: port 1 beside ModCom, mode
        // 0 beside PortCom.
        QTest::newRow("mode 0,6") << "ModCom=0,6" << 1 << 1;
        QTest::newRow("mode 0,4") << "ModCom=0,4" << 0 << 1;
        QTest::newRow("port 2,6") << "PortCom=2,6" << 0 << 3;
        QTest::newRow("quoted") << "ModCom=\"0,6\"" << 1 << 1;
    }
    void handWrittenFile() {
        QFETCH(QString, line);
        QFETCH(int, comMode);
        QFETCH(int, port);
        const QString dir = QDir(TestEnv::settingsDir()).filePath("QuorvinPelvo");
        QVERIFY(QDir().mkpath(dir));
        QFile file(QDir(dir).filePath("QuorvinPelvo.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("[Config]\n" + line + "\n").toUtf8());
        // The QFile object lives to the end of the test, so without this close the buffered text
        // might not be on disk when Settings reads.
        file.close();
        QCOMPARE(Settings::ReadComMode(), comMode);
        QCOMPARE(Settings::ReadPortCom(), port);
    }

    // The settings file as the tool writes it, and its lines.
    static QString filePath() { return Settings::FileName(); }
    static QStringList fileLines() {
        QFile file(filePath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n');
    }
    // The starting state for the write-count tests. Their "unchanged" writes repeat exactly these
    // values, so a change here has to be made there too.
    static void writeWholeStore() {
        Settings::WriteCommChoice(0, 5, true);
        Settings::WriteMeasUnits(0);
        Settings::WriteSendReceiveMode(0);
        // One arg call fills both places of %1: level 2 gives salt2$hash2, the text that the
        // unchanged password write repeats.
        for (int level = 1; level <= 3; ++level)
            QVERIFY(Settings::WritePassword(level, QStringLiteral("salt%1$hash%1").arg(level)));
        store("Ports", "COM5", "/dev/ttyUSB0");
    }

    // A write of one setting rewrites the file once and leaves every other line as it
    // was; a write of the value stored already does not touch the file.
    void aWriteChangesOnlyItsKey_data() {
        // The setting number selects the case in the write lambda of the test; 3 is handled by the
        // default branch.
        QTest::addColumn<int>("setting");
        QTest::addColumn<QStringList>("changedLines");
        QTest::newRow("units") << 0 << QStringList{"MeasUnits=1"};
        QTest::newRow("timing mode") << 1 << QStringList{"SendReceiveMode=1"};
        QTest::newRow("a password") << 2 << QStringList{"AdvancedPwd=salt9$hash9"};
        // Listed in the order of the lines in the file, since the test collects differences from
        // top to bottom, not in the order of the WriteCommChoice arguments.
        QTest::newRow("the communication choice")
            << 3 << QStringList{"AutoComm=0", "ModCom=1", "PortCom=-1"};
    }
    void aWriteChangesOnlyItsKey() {
        QFETCH(int, setting);
        QFETCH(QStringList, changedLines);
        writeWholeStore();
        const QStringList before = fileLines();
        const auto write = [&](bool changed) {
            switch (setting) {
            case 0:
                Settings::WriteMeasUnits(changed ? 1 : 0);
                break;
            case 1:
                Settings::WriteSendReceiveMode(changed ? 1 : 0);
                break;
            case 2:
                QVERIFY(Settings::WritePassword(2, changed ? "salt9$hash9" : "salt2$hash2"));
                break;
            default:
                if (changed)
                    Settings::WriteCommChoice(1, -1, false);
                else
                    Settings::WriteCommChoice(0, 5, true);
            }
        };
        // Created after the starting state is stored, so those writes are not counted. Watching is
        // checked first because a count of 0 means nothing if no one is counting.
        FileWrites writes(filePath());
        QVERIFY(writes.watching());
        write(false);
        QCOMPARE(writes.take(), 0);
        QCOMPARE(fileLines(), before);

        write(true);
        // One rewrite is expected for the communication choice too, although it changes three
        // keys.
        QCOMPARE(writes.take(), 1);
        const QStringList after = fileLines();
        // Equal length shows that no line was added or lost, and it keeps the index into the
        // earlier list within range in the loop below.
        QCOMPARE(after.size(), before.size());
        QStringList changed;
        for (qsizetype i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) changed << after[i];
        QCOMPARE(changed, changedLines);
    }

    // Writes in a batch: reads see them at once, the file takes them together in one
    // rewrite when the batch ends, a key written twice keeps the last value, and a
    // batch that changes nothing leaves the file alone.
    void aBatchWritesOnce() {
        writeWholeStore();
        FileWrites writes(filePath());
        QVERIFY(writes.watching());
        {
            // The batch needs a name: it lasts until the closing brace, whereas an unnamed
            // temporary would end at once and leave the writes below outside it.
            const Settings::Batch batch;
            Settings::WriteMeasUnits(0);
            Settings::WriteSendReceiveMode(0);
            Settings::WriteCommChoice(0, 5, true); // a batch of its own inside this one
        }
        QCOMPARE(writes.take(), 0);

        QTemporaryDir dir;
        programState().LogFilePath = dir.filePath(QStringLiteral("Tarlix.log"));
        {
            const Settings::Batch batch;
            Settings::WriteMeasUnits(1);
            Settings::WriteSendReceiveMode(1);
            // The mode goes from 0 to 1 and back to 0, so the file must end with 0 and the passing
            // 1 must not reach it.
            Settings::WriteSendReceiveMode(0);
            Settings::StorePassword(1, QStringLiteral("saltA$hashA"));
            Settings::WriteCommChoice(1, 9, false);
            QCOMPARE(Settings::ReadMeasUnits(), 1);
            QCOMPARE(Settings::ReadPortCom(), 9);
            // WriteCommChoice has already ended its own inner batch here, yet the count is still
            // 0: only the end of the outermost batch saves.
            QCOMPARE(writes.take(), 0);
        }
        // Cleared only after the batch has ended, because the save, and any failure message from
        // it, comes at the closing brace above.
        programState().LogFilePath.clear();
        QCOMPARE(writes.take(), 1);
        QCOMPARE(stored("Config", "MeasUnits"), QStringLiteral("1"));
        QCOMPARE(stored("HART", "SendReceiveMode"), QStringLiteral("0"));
        QCOMPARE(stored("Config", "UserPwd"), QStringLiteral("saltA$hashA"));
        QCOMPARE(stored("Config", "PortCom"), QStringLiteral("9"));
        QFile log(dir.filePath(QStringLiteral("Tarlix.log")));
        QVERIFY(!log.exists() || (log.open(QIODevice::ReadOnly) && !log.readAll().contains("could not be saved")));
    }

    // A settings file far beyond what the tool writes is neither read nor written: every
    // setting reads its default (the port map too), a write fails and is logged, and
    // the file stays byte for byte. A file of the limit's size is read.
    void aTooLargeFileIsLeftAlone_data() {
        // A value of 0 or more is added to the size of the fixed header; -1 is a marker for a file
        // of exactly the limit's size.
        QTest::addColumn<int>("junkBytes");
        QTest::addColumn<bool>("refused");
        QTest::newRow("beyond the limit") << 5000 << true;
        QTest::newRow("at the limit") << -1 << false;
    }
    void aTooLargeFileIsLeftAlone() {
        QFETCH(int, junkBytes);
        QFETCH(bool, refused);
        constexpr qint64 limit = 4096;
        SettingsFile::SetLimitBytes(limit);
        const QString path = filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QByteArray content = "[Config]\nModCom=1\nMeasUnits=1\n[Ports]\nCOM5=/dev/ttyUSB0\n[Junk]\n";
        // The header has 63 bytes, so 5000 gives a file of 5063 bytes, and -1 gives exactly 4096.
        const qint64 wanted = junkBytes < 0 ? limit : content.size() + junkBytes;
        for (int i = 0; content.size() < wanted; ++i)
            content += "line" + QByteArray::number(i) + "=junk\n";
        // The loop may overshoot by part of a line. Cutting to one byte less and adding a newline
        // gives the exact size with the last line ended.
        content.truncate(wanted - 1);
        content += '\n';
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        QTemporaryDir dir;
        programState().LogFilePath = dir.filePath(QStringLiteral("Tarlix.log"));
        FileWrites writes(path);
        QVERIFY(writes.watching());

        // The limit itself is still accepted: 4096 bytes are read, 5063 are refused.
        QCOMPARE(SettingsFile::Refused(path), refused);
        // The file holds 1 for both settings and their defaults are 0, so the result tells whether
        // the file was read.
        QCOMPARE(Settings::ReadComMode(), refused ? 0 : 1);
        QCOMPARE(Settings::ReadMeasUnits(), refused ? 0 : 1);
        QCOMPARE(PortMap::configuredPath(5), refused ? QString() : QStringLiteral("/dev/ttyUSB0"));
        if (refused) {
            // A password write reports its failure to the caller; for the writes below, the test
            // looks to the log and the untouched file.
            QVERIFY(!Settings::WritePassword(1, QStringLiteral("salt1$hash1")));
            Settings::WriteMeasUnits(0);
            {
                const Settings::Batch batch;
                Settings::WriteSendReceiveMode(1);
                Settings::WriteCommChoice(1, 3, false);
            }
            QCOMPARE(writes.take(), 0);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
            QFile log(programState().LogFilePath);
            // Unlike in the tests of successful writes, the log has to exist here.
            QVERIFY(log.open(QIODevice::ReadOnly));
            QVERIFY(log.readAll().contains("could not be saved"));
            const QString text = SettingsFile::RefusalText(path, content.size());
            QVERIFY2(text.contains(path) && text.contains(QString::number(content.size())), qPrintable(text));
        }
        programState().LogFilePath.clear();
    }

    // One store file per user, shared with the port map's group Ports.
    void storeFileAndPortsGroup() {
        // Stored first, so that the Settings writes that follow have a foreign group to preserve.
        store("Ports", "COM5", "/dev/pts/7");
        Settings::WriteCommChoice(0, 5, true);
        Settings::WriteMeasUnits(1);
        QCOMPARE(stored("Ports", "COM5"), QString("/dev/pts/7"));

        // The path is spelled out instead of taken from Settings, so the test also pins where the
        // file lies and what it is called.
        QFile file(QDir(TestEnv::settingsDir()).filePath("QuorvinPelvo/QuorvinPelvo.conf"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString content = QString::fromUtf8(file.readAll());
        for (const char* line : {"[Config]", "ModCom=0", "PortCom=5", "AutoComm=1", "MeasUnits=1", "[Ports]"})
            QVERIFY2(content.contains(QLatin1String(line)), line);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
