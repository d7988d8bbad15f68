// The port list, the "Select Communication" window and opening and closing the port,
// with pseudo-terminals of the virtual positioner standing in for serial ports.
#include "console/settings.h"
#include "link/clspacket.h"
#include "link/eventlist.h"
#include "console/frmselezione.h"
#include "console/port_list.h"
#include "link/portlink.h"
#include "model/program_state.h"
#include "link/serialutil.h"
#include "link_fixture.h"
#include "platform/porterror.h"
#include "platform/qvlib.h"
#include "test_env.h"
#include "virtual_positioner.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryFile>
#include <QTest>

#include <memory>
#include <unistd.h>

namespace {

// Mapping a port number to this path makes the port absent, whatever the machine really has.
const QString kMissing = QStringLiteral("/dev/tarlix-test-no-such-port");

// Reads the list as the user sees it, in order, so that tests can compare it whole.
QStringList entries(const QComboBox& list) {
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// Empties the store and writes just the keys that are given. A null QString leaves its key out,
// which is how the "empty store" row is made, while an empty but non-null text would be written.
// Everything else in the store goes too, so the tests map their ports again after calling this.
void storeChoice(const QString& modCom, const QString& portCom, const QString& autoComm) {
    QSettings settings;
    settings.clear();
    settings.sync();
    const auto put = [](const QString& key, const QString& value) {
        if (!value.isNull()) Settings::Write(Settings::SectionConfig, key, value);
    };
    put(QStringLiteral("ModCom"), modCom);
    put(QStringLiteral("PortCom"), portCom);
    put(QStringLiteral("AutoComm"), autoComm);
}

} // namespace

// Each test starts from a fresh program state, an empty store, COM5 mapped to a running positioner
// and COM6 mapped to a missing path. The window tests go from stored settings through FrmSelezione
// into programState() and back to the store. The port tests set programState() directly and let
// PortLink open or refuse the port, then check the handle, the log and the event list.
class TestPortChoice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listHoldsPresentPortsThenNoPort();
    void dropDownRefillKeepsTheSelectedPort();
    void noPortSaysHowToMapOne();
    void loadShowsTheSavedChoice_data();
    void loadShowsTheSavedChoice();
    void okStoresTheChoice_data();
    void okStoresTheChoice();
    void enterAnywherePressesOk_data();
    void enterAnywherePressesOk();
    void closeBoxCancels();

    void openAndCloseThePort_data();
    void openAndCloseThePort();
    void noPortOpensNothing();
    void openFailureSaysWhy_data();
    void openFailureSaysWhy();
    void permissionRemedyFollowsTheGroup_data();
    void permissionRemedyFollowsTheGroup();

private:
    void configure(int n, const QString& path) { LinkFixture::configurePort(n, path); }

    // Started for every test but not mapped in init(); the list test uses it as COM3 and later as
    // COM4.
    std::unique_ptr<VirtualPositioner> vp3_;
    std::unique_ptr<VirtualPositioner> vp5_;
    // The packet is constructed with the host and the link, so both are declared before it:
    // members are destroyed in reverse order, and the packet goes first.
    FakeLinkHost host_;
    RecordingLink link_;
    std::unique_ptr<clsPacket> packet_;
};

void TestPortChoice::initTestCase() {
    TestEnv::isolateSettings();
    qputenv("TARLIX_REPLY_TIMEOUT_MS", "200");
}

// The store is cleared before the ports are mapped. The host is replaced before the new packet is
// built on it, and the pointer back to the packet is set last, once there is a packet to point to.
void TestPortChoice::init() {
    resetProgramState();
    eventList().clear();
    LinkFixture::useFreshLogFile();
    QSettings().clear();
    vp3_ = std::make_unique<VirtualPositioner>();
    vp5_ = std::make_unique<VirtualPositioner>();
    QVERIFY(vp3_->start());
    QVERIFY(vp5_->start());
    configure(5, vp5_->toolPath());
    configure(6, kMissing);
    host_ = FakeLinkHost();
    packet_ = std::make_unique<clsPacket>(host_, link_);
    host_.packet = packet_.get();
}

// The port is closed while the packet still exists and the positioners still hold their ends of
// the pseudo-terminals. The call is also made after tests that opened nothing, which
// openAndCloseThePort() shows to be harmless.
void TestPortChoice::cleanup() {
    PortLink::DeinizializzaSeriale(*packet_);
    packet_.reset();
    vp3_.reset();
    vp5_.reset();
    QSettings().clear();
}

void TestPortChoice::listHoldsPresentPortsThenNoPort() {
    QVERIFY(SerialUtil::ComPortExists(5));
    QVERIFY(!SerialUtil::ComPortExists(6));

    QComboBox list;
    // An entry from an earlier filling; it must be gone afterwards, as filling replaces the list
    // and does not add to it.
    list.addItem(QStringLiteral("stale"));
    SerialUtil::FillComPortList(list, 50);
    const QStringList items = entries(list);
    QVERIFY(items.contains(QStringLiteral("COM5")));
    QVERIFY(!items.contains(QStringLiteral("COM6")));
    QVERIFY(!items.contains(QStringLiteral("stale")));
    // "NOPORT" closes the list and appears once, even when ports were found, so the user can
    // always choose to work without one.
    QCOMPARE(items.last(), QStringLiteral("NOPORT"));
    QCOMPARE(items.count(QStringLiteral("NOPORT")), 1);
    QCOMPARE(list.currentIndex(), 0);
    // Ports above maxPort are not looked at; with none present only "NOPORT" is left.
    SerialUtil::FillComPortList(list, 4);
    QVERIFY(!entries(list).contains(QStringLiteral("COM5")));
    SerialUtil::FillComPortList(list, 0);
    QCOMPARE(entries(list), QStringList{QStringLiteral("NOPORT")});
}

// COM3 is mapped as well, so that the list still holds a real port after COM5 goes.
void TestPortChoice::dropDownRefillKeepsTheSelectedPort() {
    configure(3, vp3_->toolPath());
    FrmSelezione window;
    window.CmbPorta->setCurrentIndex(window.CmbPorta->findText(QStringLiteral("COM5")));
    // Proves that COM4 is absent at first, so finding it later must come from the refill.
    QVERIFY(window.CmbPorta->findText(QStringLiteral("COM4")) < 0);

    // A port plugged in while the window is open shows up when the list is opened,
    // and the chosen port stays chosen.
    configure(4, vp3_->toolPath());
    // Opening the list is what triggers the refill; it is closed again at once because just the
    // new contents matter.
    window.CmbPorta->showPopup();
    window.CmbPorta->hidePopup();
    QVERIFY(window.CmbPorta->findText(QStringLiteral("COM4")) >= 0);
    // COM4 is inserted before COM5 and shifts it, so the selection has to be restored by its text,
    // not by its position.
    QCOMPARE(window.CmbPorta->currentText(), QStringLiteral("COM5"));

    // The chosen port unplugged: the first entry is selected.
    configure(5, QString());
    window.CmbPorta->showPopup();
    window.CmbPorta->hidePopup();
    QVERIFY(window.CmbPorta->findText(QStringLiteral("COM5")) < 0);
    QCOMPARE(window.CmbPorta->currentIndex(), 0);
}

// With no serial port at all the window says so and how to map one; the line goes when
// a port appears and the list is opened again.
void TestPortChoice::noPortSaysHowToMapOne() {
    // Every number the window looks at is mapped to the missing path; otherwise a real port of the
    // test machine would appear in the list.
    for (int n = 1; n <= FrmSelezione::kMaxPort; ++n)
        configure(n, kMissing);
    FrmSelezione window;
    // isVisible() is true for a child only while its window is shown, so the window must be shown
    // before the label is checked.
    window.show();
    QCOMPARE(entries(*window.CmbPorta), QStringList{QStringLiteral("NOPORT")});
    QVERIFY(window.LbNoPort->isVisible());
    const QString text = window.LbNoPort->text();
    QVERIFY2(text.startsWith(QStringLiteral("No serial port was found.")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("group [Ports]")));
    // The message names the settings file really in use, so the user knows where the mapping goes.
    QVERIFY(text.contains(QSettings().fileName()));

    configure(5, vp5_->toolPath());
    window.CmbPorta->showPopup();
    window.CmbPorta->hidePopup();
    QVERIFY(window.CmbPorta->findText(QStringLiteral("COM5")) >= 0);
    QVERIFY(window.LbNoPort->isHidden());
}

void TestPortChoice::loadShowsTheSavedChoice_data() {
    QTest::addColumn<QString>("modCom");
    QTest::addColumn<QString>("portCom");
    QTest::addColumn<QString>("autoComm");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("port"); // "" = the first entry
    QTest::addColumn<bool>("ticked");

    // Null texts leave all three keys out: the window falls back to RS232, the first entry and a
    // ticked box.
    QTest::newRow("empty store") << QString() << QString() << QString() << 0 << QString() << true;
    QTest::newRow("RS232 on COM5") << "0"
                                   << "5"
                                   << "1" << 0 << "COM5" << true;
    // A stored mode other than 0 selects the second entry, as 5, -1 and the rounded 0,6 show.
    QTest::newRow("mode 5") << "5"
                            << "5"
                            << "0" << 1 << "COM5" << false;
    QTest::newRow("mode -1") << "-1"
                             << "5"
                             << "1" << 1 << "COM5" << true;
    // The stored text has a decimal comma. It has to be read as 0.6 and rounded to 1; reading just
    // the leading 0 would select RS232.
    QTest::newRow("mode 0,6 rounds to 1") << "0,6"
                                          << "5"
                                          << "1" << 1 << "COM5" << true;
    // Both 0 and -1 stand for no port and select "NOPORT".
    QTest::newRow("port 0") << "0"
                            << "0"
                            << "1" << 0 << "NOPORT" << true;
    QTest::newRow("port -1") << "0"
                             << "-1"
                             << "1" << 0 << "NOPORT" << true;
    // COM6 is a valid number but absent, so the first entry is selected, as when nothing was
    // stored.
    QTest::newRow("port gone") << "0"
                               << "6"
                               << "1" << 0 << QString() << true;
    QTest::newRow("auto 7") << "1"
                            << "5"
                            << "7" << 1 << "COM5" << true;
}

// The ports are mapped after storeChoice(), which empties the store, and before the window is
// built, because it fills its list and reads the choice while being constructed.
void TestPortChoice::loadShowsTheSavedChoice() {
    QFETCH(QString, modCom);
    QFETCH(QString, portCom);
    QFETCH(QString, autoComm);
    QFETCH(int, mode);
    QFETCH(QString, port);
    QFETCH(bool, ticked);
    storeChoice(modCom, portCom, autoComm);
    configure(5, vp5_->toolPath());
    configure(6, kMissing);

    FrmSelezione window;
    // The choice counts as cancelled as long as OK has not been pressed.
    QVERIFY(programState().CommSetupCancelled);
    QCOMPARE(window.windowTitle(), QStringLiteral("Select Communication"));
    QCOMPARE(entries(*window.CmbModalita),
             QStringList({QStringLiteral("RS232"), QStringLiteral("HART Modem")}));
    QCOMPARE(window.CmbModalita->currentIndex(), mode);
    // An empty port column means the first entry, whose name depends on the ports the machine has,
    // so the position is compared instead of the text.
    if (port.isEmpty())
        QCOMPARE(window.CmbPorta->currentIndex(), 0);
    else
        QCOMPARE(window.CmbPorta->currentText(), port);
    QCOMPARE(window.CkAutoComm->isChecked(), ticked);
}

// The last column is the number behind the entry: 5 for "COM5" and -1 for "NOPORT".
void TestPortChoice::okStoresTheChoice_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("portNumber");
    QTest::newRow("COM5, HART modem, manual") << "COM5" << 1 << false << 5;
    QTest::newRow("NOPORT, RS232, automatic") << "NOPORT" << 0 << true << -1;
}

// OK must put the choice in two places, programState() for this run and the store for the next, so
// each of the three values is checked in both. The window need not be shown for click() to work.
void TestPortChoice::okStoresTheChoice() {
    QFETCH(QString, port);
    QFETCH(int, mode);
    QFETCH(bool, ticked);
    QFETCH(int, portNumber);

    FrmSelezione window;
    window.CmbPorta->setCurrentIndex(window.CmbPorta->findText(port));
    window.CmbModalita->setCurrentIndex(mode);
    window.CkAutoComm->setChecked(ticked);
    window.CmdConferma->click();

    QCOMPARE(window.result(), int(QDialog::Accepted));
    const ProgramState& st = programState();
    QVERIFY(!st.CommSetupCancelled);
    QCOMPARE(st.ComMode, mode);
    QCOMPARE(st.ComPortNumber, portNumber);
    QCOMPARE(st.AutoCommEnabled, ticked);
    QCOMPARE(Settings::Read(Settings::SectionConfig, QStringLiteral("ModCom"), QString()),
             QString::number(mode));
    QCOMPARE(Settings::Read(Settings::SectionConfig, QStringLiteral("PortCom"), QString()),
             QString::number(portNumber));
    QCOMPARE(Settings::Read(Settings::SectionConfig, QStringLiteral("AutoComm"), QString()),
             ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestPortChoice::enterAnywherePressesOk_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    // Return and the keypad's Enter are different key codes in Qt, so both are covered.
    QTest::newRow("port list, Return") << "CmbPorta" << int(Qt::Key_Return);
    QTest::newRow("mode list, Enter") << "CmbModalita" << int(Qt::Key_Enter);
    QTest::newRow("check box, Return") << "CkAutoComm" << int(Qt::Key_Return);
}

// The key goes to the control itself and not to the button, so it passes only if each control
// hands it on to OK. The port number 5 at the end shows that the stored choice went through
// unchanged.
void TestPortChoice::enterAnywherePressesOk() {
    QFETCH(QString, control);
    QFETCH(int, key);
    storeChoice("0", "5", "1");
    configure(5, vp5_->toolPath());

    FrmSelezione window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* widget = window.findChild<QWidget*>(control);
    QVERIFY(widget);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key(key));

    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
    QVERIFY(!programState().CommSetupCancelled);
    QCOMPARE(programState().ComPortNumber, 5);
}

// A change made before closing must be lost: the mode list is moved to 1, yet the store keeps "0",
// and the port number stays -1 although 5 was stored and shown.
void TestPortChoice::closeBoxCancels() {
    storeChoice("0", "5", "1");
    configure(5, vp5_->toolPath());
    FrmSelezione window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // On activation OK has the focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus may arrive a little after activation, so the check is repeated until it holds or times
    // out.
    QTRY_VERIFY(window.CmdConferma->hasFocus());
    window.CmbModalita->setCurrentIndex(1);
    window.close();

    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(programState().CommSetupCancelled);
    QCOMPARE(programState().ComPortNumber, -1);
    QCOMPARE(Settings::Read(Settings::SectionConfig, QStringLiteral("ModCom"), QString()),
             QStringLiteral("0"));
}

void TestPortChoice::openAndCloseThePort_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("RS232") << int(ComModeRS232);
    QTest::newRow("HART modem") << int(ComModeHartModem);
}

// Runs for both modes, since opening, identifying and closing must work alike in each. It goes
// from open to closed and then closes once more.
void TestPortChoice::openAndCloseThePort() {
    QFETCH(int, mode);
    programState().ComMode = mode;
    programState().ComPortNumber = 5;

    QVERIFY(PortLink::InizializzaSeriale(*packet_));
    QVERIFY(programState().ComPortHandle >= 0);
    // The packet got the handle: an identification goes through.
    QCOMPARE(LinkFixture::identifyOnce(*packet_), int16_t(PacketOk));
    QVERIFY(LinkFixture::logEntries().isEmpty());

    PortLink::DeinizializzaSeriale(*packet_);
    QCOMPARE(programState().ComPortHandle, -1);
    PortLink::DeinizializzaSeriale(*packet_); // a second close does nothing
    QCOMPARE(programState().ComPortHandle, -1);
    QCOMPARE(LinkFixture::identifyOnce(*packet_), int16_t(PacketPortNotOpen));
    // One journal entry, from the identification made while the port was open; the attempt after
    // closing was refused before anything reached the device.
    QCOMPARE(vp5_->journalCount(), 1);
}

void TestPortChoice::noPortOpensNothing() {
    programState().ComPortNumber = 5;
    // The port is opened first so that the refusal below also has to get rid of an open handle,
    // not just leave an unset one alone.
    QVERIFY(PortLink::InizializzaSeriale(*packet_));
    // "NOPORT" after a port was open: nothing is opened, and the packet is told the
    // port is closed.
    programState().ComPortNumber = -1;
    QVERIFY(!PortLink::InizializzaSeriale(*packet_));
    QCOMPARE(programState().ComPortHandle, -1);
    QCOMPARE(LinkFixture::identifyOnce(*packet_), int16_t(PacketPortNotOpen));
    // Choosing no port is not an error, so nothing is logged, unlike the failures in
    // openFailureSaysWhy().
    QVERIFY(LinkFixture::logEntries().isEmpty());
}

// The text serves twice: it selects how the failure is produced and is then looked for in the log.
void TestPortChoice::openFailureSaysWhy_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("no such device") << "no such device";
    QTest::newRow("busy") << "port busy";
    QTest::newRow("permission denied") << "permission denied";
}

void TestPortChoice::openFailureSaysWhy() {
    QFETCH(QString, why);
    // COM6, mapped to the missing path, is the plain case; the other two choose their own port.
    int port = 6;
    int32_t holder = -1;
    // Declared outside the branch because the file is removed when the object is destroyed, and it
    // must still exist when the port is opened.
    QTemporaryFile locked;
    if (why == QStringLiteral("port busy")) {
        // Another program holds COM5.
        port = 5;
        int32_t in = 8192, out = 1024;
        QCOMPARE(qvlib::OpenPort(holder, 5, in, out), qvlib::kPortOk);
    } else if (why == QStringLiteral("permission denied")) {
        if (::geteuid() == 0) QSKIP("the super-user may open any device node");
        QVERIFY(locked.open());
        // No permission bits are left, not even for the owner, so opening it as a port is refused.
        locked.setPermissions(QFileDevice::Permissions());
        port = 8;
        configure(port, locked.fileName());
    }
    programState().ComPortNumber = port;

    QVERIFY(!PortLink::InizializzaSeriale(*packet_));
    // Released before the checks, since a failing QCOMPARE returns at once and would leave COM5
    // held for the tests that follow.
    if (holder >= 0) qvlib::ClosePort(holder);

    QCOMPARE(programState().ComPortHandle, -1);
    const QStringList log = LinkFixture::logEntries();
    // Two lines per failure: the first names the port number, the second gives the path and the
    // reason. The event list repeats both with the prefix "War: ".
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0], QStringLiteral("Error on port opening (%1)").arg(port));
    QVERIFY2(log[1].startsWith(QStringLiteral("COM%1 (").arg(port)), qPrintable(log[1]));
    QVERIFY2(log[1].contains(why), qPrintable(log[1]));
    if (why == QStringLiteral("permission denied"))
        QVERIFY2(log[1].contains(QStringLiteral("dialout")), qPrintable(log[1]));
    QCOMPARE(LinkFixture::eventTexts(),
             QStringList({QStringLiteral("War: ") + log[0], QStringLiteral("War: ") + log[1]}));
}

// The remedy for a refused node: join its group, but never root: a node of the group
// root needs other permissions (a udev rule).
void TestPortChoice::permissionRemedyFollowsTheGroup_data() {
    // The remedy must appear in the message, while the third column holds a word that must not,
    // which keeps the two kinds of advice apart: "adduser" for root, "udev" for a group that can
    // be joined.
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("remedy");
    QTest::addColumn<QString>("never");
    QTest::newRow("dialout") << "dialout"
                             << "; the device belongs to the group dialout: join it (sudo adduser $USER "
                                "dialout) and log in again"
                             << "normally";
    QTest::newRow("another group") << "uucp"
                                   << "join it (sudo adduser $USER uucp) and log in again (serial ports "
                                      "normally belong to dialout)"
                                   << "udev";
    // With no group known, the advice falls back to dialout.
    QTest::newRow("group unknown") << ""
                                   << "join it (sudo adduser $USER dialout)"
                                   << "udev";
    QTest::newRow("root") << "root"
                          << "; the device belongs to the group root: its permissions must be changed, for "
                             "example by a udev rule that gives it the group dialout (then join dialout)"
                          << "adduser";
    // A group may be given by number where it has no name; 0 is root's number and must get the
    // same advice.
    QTest::newRow("root by number") << "0"
                                    << "its permissions must be changed"
                                    << "adduser";
}

// No port is opened here: the failure is filled in by hand, so each group can be tried whatever
// devices and groups the machine has.
void TestPortChoice::permissionRemedyFollowsTheGroup() {
    QFETCH(QString, group);
    QFETCH(QString, remedy);
    QFETCH(QString, never);
    qvlib::OpenFailure failure;
    failure.error = qvlib::PortError::PermissionDenied;
    failure.portNumber = 33;
    failure.path = QStringLiteral("/dev/ttyUSB0");
    failure.deviceGroup = group;
    const QString text = qvlib::openFailureText(failure);
    QVERIFY2(text.startsWith(QStringLiteral("COM33 (/dev/ttyUSB0): permission denied")), qPrintable(text));
    QVERIFY2(text.contains(remedy), qPrintable(text));
    QVERIFY2(!text.contains(never), qPrintable(text));
}

QTEST_MAIN(TestPortChoice)
#include "tst_port_choice.moc"
