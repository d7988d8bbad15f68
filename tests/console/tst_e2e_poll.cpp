// "Poll Device" in the started tool against the virtual positioner: command 0 in short
// frames, address after address, two tries each and nothing else on the line; the
// device found, none found (what the window showed of the device before is emptied),
// a device whose reply names no device, a second click while a search runs, the search
// aborted, and the address range by HART revision.
#include "console/access_apply.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/frmok.h"
#include "console/frmwait.h"
#include "console/polling.h"
#include "link/interlock.h"
#include "model/program_state.h"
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
    void replyWithoutIdentityIsNoDevice_data();
    void replyWithoutIdentityIsNoDevice();
    void secondClickDuringTheSearchChangesNothing();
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

// A silent line: each of the 16 addresses twice, no retries, no resynchronisation. The
// device that was there before no longer shows: its identity and live values are
// emptied as before the first download.
void TestE2ePoll::noDeviceTriesEachAddressTwice() {
    QVERIFY(w().HARTRunRequest(12, 0));
    QVERIFY(w().HARTRunRequest(13, 0));
    QVERIFY(w().HARTRunRequest(3, 0));
    QVERIFY(w().HARTRunRequest(33, 3));
    const QList<QLineEdit*> identity = {w().txtHARTTag, w().txtHARTDesc, w().txtHARTDate, w().txtHARTMessage,
                                        w().TCfg_Param(49)};
    const QList<QLabel*> shownIdentity = {w().LbTag, w().LbDesc, w().LbMessage, w().LbSerialNumber};
    QList<QLineEdit*> live = {w().TELABVAR(0)};
    for (int i = 0; i < 6; ++i)
        live << w().TDEVVAR(i);
    for (QLineEdit* box : identity + live)
        QVERIFY2(!box->text().trimmed().isEmpty(), qPrintable(box->objectName()));
    for (QLabel* label : shownIdentity)
        QVERIFY2(!label->text().trimmed().isEmpty(), qPrintable(label->objectName()));
    QVERIFY(w().ProgBarActPos->value() > 0);

    placeDevice(40);
    frmAbout::instance().THARTRevision->setText(QStringLiteral("5.0"));
    silentLine();
    QElapsedTimer clock;
    clock.start();
    // (The button is disabled while the device answers: the search is started as its
    // click does.)
    w().CmdPoll_Click();
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(polledAddresses(fx->vp.journal()), twiceEach(0, 15));
    // Every try waited for its reply time-out.
    QVERIFY2(elapsed >= 2 * 16 * ReplyTimeoutMs, qPrintable(QString::number(elapsed)));
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("No Field Device found"));
    QCOMPARE(w().txtPollingAddress->text(), QStringLiteral("15"));
    QVERIFY(w().txtLongAddress->text().isEmpty());
    QCOMPARE(FrmWait::instance().ProgressBarWait->value(), 100);
    for (QLineEdit* box : identity + live)
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    for (QLabel* label : shownIdentity)
        QVERIFY2(label->text().isEmpty(), qPrintable(label->objectName()));
    QCOMPARE(w().ProgBarActPos->value(), 0);
    QCOMPARE(w().ProgBarReqPos->value(), 0);
}

// A reply to command 0 that carries only its status bytes names no device: the search
// tries again and goes on; only a reply with the identity data is a device found.
void TestE2ePoll::replyWithoutIdentityIsNoDevice_data() {
    QTest::addColumn<int>("dataLessReplies");
    QTest::addColumn<QList<int>>("polled");
    QTest::addColumn<QString>("result");
    QTest::newRow("every reply without data") << -1 << twiceEach(0, 15) << "No Field Device found";
    QTest::newRow("the first reply without data, the second whole")
        << 1 << QList<int>{0, 0} << "Field Device found at polling address 0";
}

void TestE2ePoll::replyWithoutIdentityIsNoDevice() {
    QFETCH(int, dataLessReplies);
    QFETCH(QList<int>, polled);
    QFETCH(QString, result);
    placeDevice(0);
    frmAbout::instance().THARTRevision->setText(QStringLiteral("5.0"));
    fx->vp.setFault(VpFault::StatusOnly, dataLessReplies);
    // Every address but the device's is silent: there the short time-out is enough.
    if (dataLessReplies < 0) silentLine();
    w().CmdPoll->click();
    QCOMPARE(polledAddresses(fx->vp.journal()), polled);
    QCOMPARE(frmOK::instance().LblStato->text(), result);
    QCOMPARE(w().txtLongAddress->text().trimmed().isEmpty(), dataLessReplies < 0);
}

// Between tries that meet silence the button is enabled again; a click there starts no
// second search: the first one goes on, finds the device and keeps it.
void TestE2ePoll::secondClickDuringTheSearchChangesNothing() {
    placeDevice(3);
    bool clickable = false;
    MainRoad::AtRequest again(fx->vp, 2, [&] {
        clickable = w().CmdPoll->isEnabled() && General::OperationBusy(OpPoll);
        w().CmdPoll->click();
    });
    w().CmdPoll->click();
    QVERIFY(clickable);
    QCOMPARE(polledAddresses(fx->vp.journal()), (QList<int>{0, 0, 1, 1, 2, 2, 3}));
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Field Device found at polling address 3"));
    QCOMPARE(w().txtPollingAddress->text(), QStringLiteral("3"));
    QVERIFY(!w().txtLongAddress->text().trimmed().isEmpty());
    QVERIFY(!General::OperationBusy(OpPoll));
    // The search is over: the next one runs (the button itself stays disabled while the
    // device answers).
    placeDevice(1);
    w().CmdPoll_Click();
    QCOMPARE(polledAddresses(fx->vp.journal()), (QList<int>{0, 0, 1}));
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Field Device found at polling address 1"));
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
