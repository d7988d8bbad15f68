// Port map and port life cycle: COM numbers to device paths, presence, opening,
// set-up, and the texts of port errors.
#include "platform/portmap.h"
#include "platform/qvlib.h"
#include "test_env.h"
#include "virtual_positioner.h"

#include <QSettings>
#include <QTemporaryFile>
#include <QtTest>

#include <cerrno>

// Checks how COM numbers become device paths and what the open, set-up and close routines report,
// with a pseudo-terminal in the place of a serial port. A test writes the Ports entries it needs
// with configure and then asks PortMap or opens the port through the library. init removes those
// entries before each test, so none reaches the next one. The positioner is started once and
// shared, so a test that opens its terminal has to close the handle again, or a later open of the
// same device would find it busy.
class TestPortMap : public QObject {
    Q_OBJECT
    VirtualPositioner vp;

    // The entry goes through a short-lived QSettings object. Other QSettings objects of this
    // process on the same store see the value at once, so no sync is needed before the port map is
    // asked.
    static void configure(int n, const QString& path) {
        QSettings().setValue(QStringLiteral("Ports/COM%1").arg(n), path);
    }

    // Returns the library's result code. The handle is written on failure too: it becomes -1,
    // which reportsWhyAnOpenFailed checks by passing in 77.
    static int open(int n, int32_t& handle) {
        int32_t in = 8192;
        int32_t out = 1024;
        return qvlib::OpenPort(handle, int16_t(n), in, out);
    }

private slots:
    // The settings are set apart before anything else, because init deletes the whole Ports group
    // of the store in use. The positioner must run before the data functions too, since one of
    // them asks for its path.
    void initTestCase() {
        TestEnv::isolateSettings();
        QVERIFY(vp.start());
    }
    void init() { QSettings().remove(QStringLiteral("Ports")); }

    // The rows stand at both ends of each range: 1 to 32 give ttyS(n - 1), 33 to 40 give ttyUSB(n
    // - 33) and 41 to 50 give ttyACM(n - 41), so COM40 is ttyUSB7. The numbers 0 and 51 lie
    // outside and have no path.
    void mapsDefaultPaths_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("path");
        QTest::newRow("COM0") << 0 << QString();
        QTest::newRow("COM1") << 1 << "/dev/ttyS0";
        QTest::newRow("COM32") << 32 << "/dev/ttyS31";
        QTest::newRow("COM33") << 33 << "/dev/ttyUSB0";
        QTest::newRow("COM40") << 40 << "/dev/ttyUSB7";
        QTest::newRow("COM41") << 41 << "/dev/ttyACM0";
        QTest::newRow("COM50") << 50 << "/dev/ttyACM9";
        QTest::newRow("COM51") << 51 << QString();
    }
    void mapsDefaultPaths() {
        QFETCH(int, n);
        QFETCH(QString, path);
        QCOMPARE(PortMap::defaultPath(n), path);
        // With no Ports entry set, the path in use has to be the default one.
        QCOMPARE(PortMap::devicePath(n), path);
    }

    void prefersTheConfiguredPath() {
        configure(5, QStringLiteral("/dev/serial/by-id/usb-FTDI-port0"));
        // A number above 50 has no default path but can still be used once it is configured.
        configure(60, vp.toolPath());
        QCOMPARE(PortMap::devicePath(5), QStringLiteral("/dev/serial/by-id/usb-FTDI-port0"));
        QCOMPARE(PortMap::devicePath(60), vp.toolPath());
        // An entry of blanks counts as no entry, so COM6 falls back to its default.
        configure(6, QStringLiteral("  "));
        QCOMPARE(PortMap::devicePath(6), QStringLiteral("/dev/ttyS5"));
    }

    // A path typed into the store file by hand keeps its commas (the file format
    // would read it as a list).
    void readsAHandWrittenPathWithCommas() {
        QSettings settings;
        const QString file = settings.fileName();
        settings.clear();
        // Writes the emptied settings out first, so that no pending change of this object is saved
        // over the file made by hand below.
        settings.sync();
        QFile conf(file);
        QVERIFY2(conf.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file));
        conf.write("[Ports]\nCOM9=/dev/serial/by-path/pci-0:1,2:1.0-port0\n");
        // The file has to be closed before the path is asked for, or the text could still sit in
        // the write buffer.
        conf.close();
        QCOMPARE(PortMap::devicePath(9), QStringLiteral("/dev/serial/by-path/pci-0:1,2:1.0-port0"));
    }

    void decidesPresence() {
        configure(3, vp.toolPath());
        QVERIFY(PortMap::isPresent(3));
        // A configured path that does not exist makes the port absent; the default path of COM4 is
        // not tried in its place.
        configure(4, QStringLiteral("/dev/does-not-exist"));
        QVERIFY(!PortMap::isPresent(4));
        configure(8, QStringLiteral("/dev/null")); // explicit: present because it exists
        QVERIFY(PortMap::isPresent(8));
        QVERIFY(!PortMap::isPresent(51)); // no default beyond 50
    }

    void testsDefaultPathsAsTerminals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("present");
        QTest::newRow("pseudo-terminal") << vp.toolPath() << true;
        // The same node counts as present when it is configured (see decidesPresence). Here it
        // fails because this test asks for a terminal.
        QTest::newRow("character device, not a terminal") << "/dev/null" << false;
        QTest::newRow("missing") << "/dev/ttyUSB99" << false;
        QTest::newRow("folder") << "/dev" << false;
    }
    void testsDefaultPathsAsTerminals() {
        QFETCH(QString, path);
        QFETCH(bool, present);
        QCOMPARE(PortMap::isTerminalWithHardware(path), present);
    }

    void reportsWhyAnOpenFailed_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::newRow("missing node") << "/dev/does-not-exist" << int(qvlib::PortError::NoSuchDevice);
        QTest::newRow("not a terminal") << "/dev/null" << int(qvlib::PortError::NotATerminal);
    }
    void reportsWhyAnOpenFailed() {
        QFETCH(QString, path);
        QFETCH(int, error);
        configure(9, path);
        // A start value that is neither 0 nor -1 shows that the failed open itself sets the
        // handle.
        int32_t handle = 77;
        QCOMPARE(open(9, handle), error);
        QCOMPARE(handle, -1);
        // Has to be read before the next open, which replaces it; a successful one resets it to
        // None.
        const qvlib::OpenFailure failure = qvlib::lastOpenFailure();
        QCOMPARE(int(failure.error), error);
        QCOMPARE(failure.path, path);
        QCOMPARE(failure.portNumber, 9);
        // Only the start of the text is fixed here: the COM number and the path that was tried.
        // The reason behind it differs from row to row.
        QVERIFY(qvlib::openFailureText(failure).startsWith(QStringLiteral("COM9 (") + path + "): "));
    }

    void refusesAPortWithoutPath() {
        int32_t handle = 0;
        // The result is the same as for a missing node. The empty path in the failure record is
        // what tells the two apart.
        QCOMPARE(open(51, handle), int(qvlib::PortError::NoSuchDevice));
        QCOMPARE(qvlib::lastOpenFailure().path, QString());
    }

    void refusesASecondOpenAsBusy() {
        configure(10, vp.toolPath());
        int32_t first = -1;
        int32_t second = -1;
        QCOMPARE(open(10, first), qvlib::kPortOk);
        // The refusal holds within one process as well, and it leaves the first handle usable: the
        // close below still succeeds.
        QCOMPARE(open(10, second), int(qvlib::PortError::Busy));
        QCOMPARE(qvlib::lastOpenFailure().error, qvlib::PortError::Busy);
        QCOMPARE(qvlib::ClosePort(first), qvlib::kPortOk);
        // Closing gives the port free at once, so the same number opens again without a wait.
        QCOMPARE(open(10, second), qvlib::kPortOk);
        QCOMPARE(qvlib::lastOpenFailure().error, qvlib::PortError::None);
        QCOMPARE(qvlib::ClosePort(second), qvlib::kPortOk);
        QCOMPARE(qvlib::ClosePort(second), int(qvlib::PortError::BadHandle)); // closed twice
    }

    void setsUpAgainAfterReopening() {
        // A pseudo-terminal drops parity; asking again for it can give EINVAL.
        configure(11, vp.toolPath());
        for (int round = 0; round < 3; ++round) {
            int32_t handle = -1;
            QCOMPARE(open(11, handle), qvlib::kPortOk);
            // The same set-up is made twice in a row, because a call that changes nothing must
            // succeed too. The change to 1200 then covers a new speed on an open port.
            QCOMPARE(qvlib::SetupPort(handle, 57600, 8, 1, 0, 0), qvlib::kPortOk);
            QCOMPARE(qvlib::SetupPort(handle, 57600, 8, 1, 0, 0), qvlib::kPortOk);
            QCOMPARE(qvlib::SetupPort(handle, 1200, 8, 1, 0, 0), qvlib::kPortOk);
            QCOMPARE(qvlib::RS232_dtr_on(handle), qvlib::kPortOk);
            QCOMPARE(qvlib::RS232_rts_off(handle), qvlib::kPortOk);
            QCOMPARE(qvlib::ClosePort(handle), qvlib::kPortOk);
        }
    }

    // Each row departs from the accepted set-up 57600, 8, 1, 0, 0 in one value, so the refusal can
    // only come from that value. Parity and stop bits are codes and not counts: stop bits 0 is
    // accepted, 1 asks for one and a half.
    void refusesSettingsItCannotMake_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("flow");
        QTest::newRow("baud 1234") << 1234 << 8 << 1 << 0 << 0;
        QTest::newRow("9 data bits") << 57600 << 9 << 1 << 0 << 0;
        QTest::newRow("parity 3") << 57600 << 8 << 3 << 0 << 0;
        QTest::newRow("1.5 stop bits") << 57600 << 8 << 1 << 1 << 0;
        QTest::newRow("flow control") << 57600 << 8 << 1 << 0 << 1;
    }
    void refusesSettingsItCannotMake() {
        QFETCH(int, baud);
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(int, flow);
        configure(12, vp.toolPath());
        int32_t handle = -1;
        QCOMPARE(open(12, handle), qvlib::kPortOk);
        QCOMPARE(qvlib::SetupPort(handle, baud, uint8_t(dataBits), uint8_t(parity), uint8_t(stopBits),
                                  uint8_t(flow)),
                 int(qvlib::PortError::BadSetting));
        // A refused set-up leaves the port open, so it still has to be closed.
        QCOMPARE(qvlib::ClosePort(handle), qvlib::kPortOk);
    }

    // -1 is what a failed open leaves in the handle, so a caller that goes on regardless gets
    // BadHandle from each of these routines.
    void refusesRoutinesOnAClosedHandle() {
        QCOMPARE(qvlib::SetupPort(-1, 57600, 8, 1, 0, 0), int(qvlib::PortError::BadHandle));
        QCOMPARE(qvlib::RS232_dtr_on(-1), int(qvlib::PortError::BadHandle));
        QCOMPARE(qvlib::RS232_rts_off(-1), int(qvlib::PortError::BadHandle));
        QCOMPARE(qvlib::ClosePort(-1), int(qvlib::PortError::BadHandle));
    }

    void mapsErrnoValues_data() {
        QTest::addColumn<int>("errnoValue");
        QTest::addColumn<int>("error");
        QTest::newRow("ENOENT") << ENOENT << int(qvlib::PortError::NoSuchDevice);
        QTest::newRow("ENODEV") << ENODEV << int(qvlib::PortError::NoSuchDevice);
        QTest::newRow("EACCES") << EACCES << int(qvlib::PortError::PermissionDenied);
        QTest::newRow("EPERM") << EPERM << int(qvlib::PortError::PermissionDenied);
        QTest::newRow("EBUSY") << EBUSY << int(qvlib::PortError::Busy);
        QTest::newRow("ENOTTY") << ENOTTY << int(qvlib::PortError::NotATerminal);
        QTest::newRow("EIO") << EIO << int(qvlib::PortError::IoError);
        // EDOM is a mathematics error that has no mapping of its own, so it shows the fallback.
        QTest::newRow("other") << EDOM << int(qvlib::PortError::Other);
    }
    void mapsErrnoValues() {
        QFETCH(int, errnoValue);
        QFETCH(int, error);
        QCOMPARE(int(qvlib::portErrorFromErrno(errnoValue)), error);
    }

    void givesEveryErrorItsOwnText() {
        // The list is kept by hand: a new error value has to be added here, or its text goes
        // unchecked.
        const qvlib::PortError all[] = {
            qvlib::PortError::None,      qvlib::PortError::NoSuchDevice, qvlib::PortError::PermissionDenied,
            qvlib::PortError::Busy,      qvlib::PortError::NotATerminal, qvlib::PortError::NoHardware,
            qvlib::PortError::BadHandle, qvlib::PortError::BadSetting,   qvlib::PortError::BadArgument,
            qvlib::PortError::IoError,   qvlib::PortError::Other};
        QSet<QString> texts;
        for (const qvlib::PortError e : all) {
            const QString text = qvlib::portErrorText(e);
            QVERIFY(!text.isEmpty());
            texts.insert(text);
            // Results never collide with the success and exchange results.
            QVERIFY(e == qvlib::PortError::None || int(e) > qvlib::kExchangeOverflow);
        }
        // The set drops duplicates, so two errors sharing a text would make it smaller than the
        // list.
        QCOMPARE(texts.size(), int(std::size(all)));
    }

    void explainsAPermissionProblem() {
        // The failure is filled in by hand, so the test needs neither such a device nor a user
        // without rights to it.
        qvlib::OpenFailure failure;
        failure.error = qvlib::PortError::PermissionDenied;
        failure.portNumber = 33;
        failure.path = QStringLiteral("/dev/ttyUSB0");
        failure.deviceGroup = QStringLiteral("dialout");
        QCOMPARE(qvlib::openFailureText(failure),
                 QStringLiteral(
                     "COM33 (/dev/ttyUSB0): permission denied; the device belongs to the group dialout: "
                     "join it (sudo adduser $USER dialout) and log in again"));
        // A second group name shows that the advice takes the group from the failure record.
        failure.deviceGroup = QStringLiteral("uucp");
        QVERIFY(qvlib::openFailureText(failure).contains(QStringLiteral("adduser $USER uucp")));
    }

    void reportsItsVersion() {
        float version = 0;
        QVERIFY(qvlib::getQvDLLVersion(version));
        QCOMPARE(version, qvlib::kLibraryVersion);
    }
};

QTEST_GUILESS_MAIN(TestPortMap)
#include "tst_portmap.moc"
