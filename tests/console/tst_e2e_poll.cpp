// "Poll Device" in the started tool against the virtual positioner: command 0 in short
// frames, address after address, two tries each and nothing else on the line; the
// device found, none found, the search aborted, and the address range by HART revision.
#include "console/access_apply.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/frmok.h"
#include "console/frmwait.h"
#include "console/polling.h"
#include "link/interlock.h"
#include "link/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// The time-out of a try that meets silence; a try the device answers keeps the tool's
// own time-out, so that a loaded machine never makes its reply look missing.
constexpr int ReplyTimeoutMs = 40;

// The polling addresses of the journal's requests; any request other than command 0
// in a short frame is listed as -1.
QList<int> polledAddresses(const QList<VpRequest>& journal) {
    QList<int> out;
    for (const VpRequest& r : journal)
        out << (r.command == 0 && !r.longFrame ? r.shortAddress : -1);
    return out;
}

QList<int> twiceEach(int first, int last) {
    QList<int> out;
    for (int a = first; a <= last; ++a)
        out << a << a;
    return out;
}

} // namespace

class TestE2ePoll : public QObject {
    Q_OBJECT
    std::unique_ptr<MainRoad::Fixture> fx;

    frmMain& w() { return fx->window(); }
    void placeDevice(int address) {
        VirtualPositioner::Identity id = fx->vp.identity();
        id.pollingAddress = uint8_t(address);
        fx->vp.setIdentity(id);
        fx->vp.clearJournal();
    }
    // Every try of the search from here on meets silence.
    void silentLine() { MainRoad::Fixture::useReplyTimeout(ReplyTimeoutMs); }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void init() {
        MainRoad::Fixture::useReplyTimeout(0);
        fx = std::make_unique<MainRoad::Fixture>();
        QString error;
        QVERIFY2(fx->start(false, &error), qPrintable(error));
        // The HART page is available once logged in.
        programState().PasswordLevel = 1;
        General::ApplyAccessRules(4, 1);
        QVERIFY(w().CmdPoll->isEnabled());
        frmOK::instance().hide();
        frmAbout::instance().THARTRevision->setText(QStringLiteral("6.0"));
    }
    void cleanup() {
        fx.reset();
        MainRoad::Fixture::useReplyTimeout(0);
    }

    void lastAddressByRevision_data();
    void lastAddressByRevision();
    void deviceFoundAtAddress3();
    void noDeviceTriesEachAddressTwice();
    void revision6ReachesBeyond15();
    void abortEndsTheSearch();
    void noPortDoesNothing();
    void startupShowsTheVersionAndInfoTheWindow();
};

void TestE2ePoll::lastAddressByRevision_data() {
    QTest::addColumn<QString>("revision");
    QTest::addColumn<int>("last");
    QTest::newRow("design text 6.0") << "6.0" << 63;
    QTest::newRow("6") << "6" << 63;
    QTest::newRow("7 (HART 7 also has 64 addresses)") << "7.0" << 63;
    QTest::newRow("5") << "5.0" << 15;
    QTest::newRow("empty") << "" << 15;
    QTest::newRow("not a number") << "x" << 15;
}

void TestE2ePoll::lastAddressByRevision() {
    QFETCH(QString, revision);
    QTEST(Polling::LastAddress(revision), "last");
}

void TestE2ePoll::deviceFoundAtAddress3() {
    placeDevice(3);
    w().txtLongAddress->setText(QStringLiteral("stale"));
    w().CmdPoll->click();
    QCOMPARE(polledAddresses(fx->vp.journal()), (QList<int>{0, 0, 1, 1, 2, 2, 3}));
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Field Device found at polling address 3"));
    QVERIFY(frmOK::instance().isVisible());
    QVERIFY(!FrmWait::instance().isVisible());
    QCOMPARE(frmOK::instance().geometry(), FrmWait::instance().geometry());
    QCOMPARE(FrmWait::instance().ProgressBarWait->value(), 4 * 100 / 64);
    QCOMPARE(w().txtPollingAddress->text(), QStringLiteral("3"));
    QCOMPARE(w().txtResponseCode->text(), QStringLiteral("00"));
    QVERIFY(!w().txtLongAddress->text().trimmed().isEmpty());
    QVERIFY(!General::OperationBusy(OpPoll));
    // The device is identified: the next request goes to its long address at once.
    fx->vp.clearJournal();
    QVERIFY(w().HARTRunRequest(13, 0));
    QCOMPARE(fx->vp.journal().size(), 1);
    QVERIFY(fx->vp.journal()[0].longFrame);
}

// A silent line: each of the 16 addresses twice, no retries, no resynchronisation.
void TestE2ePoll::noDeviceTriesEachAddressTwice() {
    placeDevice(40);
    frmAbout::instance().THARTRevision->setText(QStringLiteral("5.0"));
    silentLine();
    QElapsedTimer clock;
    clock.start();
    w().CmdPoll->click();
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(polledAddresses(fx->vp.journal()), twiceEach(0, 15));
    // Every try waited for its reply time-out.
    QVERIFY2(elapsed >= 2 * 16 * ReplyTimeoutMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("No Field Device found"));
    QCOMPARE(w().txtPollingAddress->text(), QStringLiteral("15"));
    QVERIFY(w().txtLongAddress->text().isEmpty());
    QCOMPARE(FrmWait::instance().ProgressBarWait->value(), 100);
}

void TestE2ePoll::revision6ReachesBeyond15() {
    placeDevice(40);
    w().CmdPoll->click();
    QList<int> expected = twiceEach(0, 39);
    expected << 40;
    QCOMPARE(polledAddresses(fx->vp.journal()), expected);
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Field Device found at polling address 40"));
}

// "Abort" of the wait window, pressed while the search lets events run: the addresses
// not yet tried are skipped and no device stays identified.
void TestE2ePoll::abortEndsTheSearch() {
    placeDevice(40);
    w().txtLongAddress->setText(QStringLiteral("stale"));
    silentLine();
    MainRoad::AtRequest abort(fx->vp, 5, [] { FrmWait::instance().CmdAbort->click(); });
    w().CmdPoll->click();
    const QList<int> polled = polledAddresses(fx->vp.journal());
    QVERIFY2(polled.size() >= 5 && polled.size() <= 8, qPrintable(QString::number(polled.size())));
    QCOMPARE(polled, twiceEach(0, 63).mid(0, polled.size()));
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Device Polling aborted"));
    QVERIFY(w().txtLongAddress->text().isEmpty());
    QVERIFY(!General::OperationBusy(OpPoll));
}

void TestE2ePoll::noPortDoesNothing() {
    placeDevice(0);
    programState().ComPortNumber = -1;
    w().CmdPoll->click();
    QVERIFY(fx->vp.journal().isEmpty());
    QVERIFY(!frmOK::instance().isVisible());
    QVERIFY(!FrmWait::instance().isVisible());
}

// Start-up wrote this tool's version and ran the silent check (no firmware yet: no
// lines, nothing offered); Help > Info brings the window up with the title.
void TestE2ePoll::startupShowsTheVersionAndInfoTheWindow() {
    frmAbout& about = frmAbout::instance();
    QCOMPARE(about.txtQVVersion->text(), QStringLiteral("1.6.002"));
    QCOMPARE(about.LstMessage->count(), 0);
    QVERIFY(about.cmdRUN->isHidden());
    QVERIFY(!about.isVisible());
    w().MnuInfo->trigger();
    QVERIFY(about.isVisible());
    QCOMPARE(about.txtTitle->text(), QStringLiteral("Vardo - Pelvo Positioner System - Quorvin"));
    about.CmdOK->click();
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(TestE2ePoll)
#include "tst_e2e_poll.moc"
