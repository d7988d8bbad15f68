// The refresh through the real main window's ticks against the virtual positioner:
// the order of the entries with command 48 where it belongs, the self-tune ended by
// the refresh, the lost link after three silent ticks with the one recovery download,
// the first-activation download and the manual refresh.
#include "model/dsmodule_catalogue.h"
#include "console/mainloop_rules.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmsetupend.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using MainRoad::Fixture;

namespace {

// Turns a list index into the text the journal gives for the request: the index is mapped to the
// device's own parameter number, so a wrong mapping would show up as a wrong request.
QString entry(int command, int index) {
    return QStringLiteral("%1/%2").arg(command).arg(DSModule::GetHARTParNum(int16_t(index)));
}

int countOf(const QStringList& list, const QString& item) {
    return int(list.count(item));
}

} // namespace

// Every test drives the real window by calling its tick handler directly, with the timer stopped,
// and then reads what reached the positioner from its journal.
class TestRefreshDevice : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    // Started and downloaded, so that the device and its firmware are known.
    frmMain& start(VpFirmware firmware = VpFirmware::V1_6, bool autoComm = false) {
        f = std::make_unique<Fixture>();
        // The firmware must be set before the start and the download, because the program learns
        // it from the device there and decides by it whether command 48 is sent.
        f->vp.setFirmware(firmware);
        QString error;
        // QVERIFY returns without a value, which a function returning a reference can't do, so a
        // failure here ends the whole run.
        if (!f->start(autoComm, &error)) qFatal("start-up failed: %s", qPrintable(error));
        if (!autoComm && !f->window().DownloadParametri(false)) qFatal("download failed");
        // With the timer stopped, only the ticks a test asks for send entries; the cleared journal
        // leaves out the start-up and download requests.
        f->window().TimerRefresh->stop();
        f->vp.clearJournal();
        return f->window();
    }

    void ticks(frmMain& w, int n) {
        for (int k = 0; k < n; ++k)
            w.TimerRefresh_Timer();
    }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    // Runs after a failed test too, so the 60 ms reply time-out of the lost-link test can't reach
    // the next one.
    void cleanup() {
        f.reset();
        Fixture::useReplyTimeout(0);
    }

    void refreshOrder_data();
    void refreshOrder();
    void selfTuneEndsByTheRefresh_data();
    void selfTuneEndsByTheRefresh();
    void communicationLostAndOneRecoveryDownload();
    void manualRefresh();
};

void TestRefreshDevice::refreshOrder_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("additionalStatus");
    QTest::newRow("1.6") << int(VpFirmware::V1_6) << true;
    QTest::newRow("1.1") << int(VpFirmware::V1_1) << false;
}

void TestRefreshDevice::refreshOrder() {
    QFETCH(int, firmware);
    QFETCH(bool, additionalStatus);
    frmMain& w = start(VpFirmware(firmware));
    // Entries 0 to 2 go out once, then entries 3 to 9 twice: 17 ticks.
    ticks(w, 3 + 7 + 7);

    // The position in this list is the entry's index, and the rule for command 48 depends on it.
    const QStringList list = {entry(135, 83), entry(133, 48), entry(133, 81), entry(133, 18), "3",
                              "33",           entry(131, 36), entry(131, 37), entry(133, 39), entry(131, 35)};
    QStringList expected;
    const auto add = [&](int e) {
        expected << list[e];
        // Entries 0, 3, 6 and 9 are followed by command 48 within the same tick. With firmware 1.6
        // the first ten ticks bring four of them and the next seven three more, so 17 ticks give
        // 24 requests.
        if (additionalStatus && e % 3 == 0) expected << "48";
    };
    for (int e = 0; e < 10; ++e)
        add(e);
    for (int e = 3; e < 10; ++e)
        add(e);
    QCOMPARE(MainRoad::requests(f->vp), expected);
    QCOMPARE(w.TimerRefresh->interval(), 250);
    // The index wraps to 3 and not to 0: after ten ticks it stands at 3, and after seven more at 3
    // again.
    QCOMPARE(w.RefreshCycle()->RefreshIndex(), int16_t(3));
}

void TestRefreshDevice::selfTuneEndsByTheRefresh_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("end"); // final status; -998: the user aborts
    QTest::addColumn<QString>("errorStart");
    QTest::addColumn<QString>("endLabel");
    QTest::newRow("completed") << 0 << 1000 << ""
                               << "Self Tune completed.";
    QTest::newRow("aborted") << 1 << -998 << "Self Tune (Only stroke) aborted: \r\n"
                             << "";
    QTest::newRow("failed") << 0 << -5 << "Self Tune failed: \r\n"
                            << "";
}

// Starts a self-tune by command 130, then lets the ticks alone find its end. The final status
// decides between the end page and the error text on the tune page.
void TestRefreshDevice::selfTuneEndsByTheRefresh() {
    QFETCH(int, option);
    QFETCH(int, end);
    QFETCH(QString, errorStart);
    QFETCH(QString, endLabel);
    frmMain& w = start();
    FrmSetupTune& page = FrmSetupTune::instance();
    page.OptSetupTune(option)->setChecked(true);
    page.show();
    FrmSetupEnd::instance().hide();
    // In the abort row the device is preset to end with 1000, so the -998 comes from the 0 written
    // below and not from the preset.
    f->vp.withActions([&](VpActions& a) {
        a.tuneReads = 3;
        a.tuneEnd = end == -998 ? 1000 : end;
    });
    const QString code = option == 1 ? QStringLiteral("8208") : QStringLiteral("8192");
    QVERIFY(w.HARTRunRequest(130, DSModule::GetHARTParNum(50), code));
    General::BeginSetupTune();

    ticks(w, 1);
    QVERIFY(General::OperationBusy(OpSelfTune));
    // One status read out of three has been answered: 1000 / 3, cut to 333.
    QCOMPARE(page.ProgBarSetupTune->value(), 333);
    if (end == -998) QVERIFY(w.HARTRunRequest(130, DSModule::GetHARTParNum(50), QStringLiteral("0")));
    // The limit of 20 ticks turns a self-tune that never ends into a failed check instead of an
    // endless loop.
    for (int k = 0; k < 20 && General::OperationBusy(OpSelfTune); ++k)
        ticks(w, 1);

    QVERIFY(!General::OperationBusy(OpSelfTune));
    const QString error = page.TxtSetupTuneError->toPlainText();
    if (errorStart.isEmpty()) {
        QVERIFY(error.isEmpty());
        QVERIFY(FrmSetupEnd::instance().isVisible());
        QCOMPARE(FrmSetupEnd::instance().LabelTipoTune->text(), endLabel);
        QVERIFY(!page.isVisible());
        QCOMPARE(page.ProgBarSetupTune->value(), 1000);
    } else {
        // The text box gives line breaks back as a single line feed, so the carriage return and
        // line feed that end errorStart are cut off before comparing.
        QVERIFY2(error.startsWith(errorStart.left(errorStart.size() - 2)), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral(" (%1)").arg(end)), qPrintable(error));
        QVERIFY(page.PictureExc->isVisibleTo(&page));
        QVERIFY(!FrmSetupEnd::instance().isVisible());
    }
    // An abort by the user still leaves the result good; only the failure with -5 clears it.
    QCOMPARE(General::GetTuneResultOk(), end != -5);
    page.hide();
    FrmSetupEnd::instance().hide();
}

void TestRefreshDevice::communicationLostAndOneRecoveryDownload() {
    f = std::make_unique<Fixture>();
    QString error;
    QVERIFY2(f->start(true, &error), qPrintable(error));
    frmMain& w = f->window();
    // The first activation downloads the configuration.
    QVERIFY(programState().DownloadPending);
    // The activation uses up the pending flag; command 12 occurring once stands for one download.
    w.Form_Activate();
    QVERIFY(!programState().DownloadPending);
    QCOMPARE(countOf(MainRoad::requests(f->vp), "12"), 1);
    w.TimerRefresh->stop();

    // The short time-out keeps the silent ticks cheap. It is taken back below before the device
    // answers again.
    Fixture::useReplyTimeout(60);
    f->vp.setFault(VpFault::Silence);
    // Two silent ticks must not yet report the loss; the third one does, and changes the interval.
    ticks(w, 2);
    QVERIFY(w.TCfg_Param(36)->text() != MainLoop::CommunicationLostText);
    ticks(w, 1);
    QCOMPARE(w.TCfg_Param(36)->text(), MainLoop::CommunicationLostText);
    QCOMPARE(w.TimerRefresh->interval(), MainLoop::FailedRefreshIntervalMs);

    f->vp.clearFaults();
    Fixture::useReplyTimeout(0);
    // Cleared before the link comes back, so the counts below hold the recovery alone.
    f->vp.clearJournal();
    ticks(w, 1); // the link is back: one full download
    w.TimerRefresh->stop();
    // Two more good ticks must not start a second download: commands 12 and 13 stay at one each.
    ticks(w, 2);
    const QStringList seen = MainRoad::requests(f->vp);
    QCOMPARE(countOf(seen, "12"), 1);
    QCOMPARE(countOf(seen, "13"), 1);
    QCOMPARE(w.TimerRefresh->interval(), 250);
    QVERIFY(w.TCfg_Param(36)->text() != MainLoop::CommunicationLostText);
    w.TimerRefresh->stop();
}

void TestRefreshDevice::manualRefresh() {
    frmMain& w = start();
    w.CmdRefresh_Click();
    // The manual refresh sends the ten entries without command 48, although firmware 1.6 gets it
    // on ticks.
    QCOMPARE(MainRoad::requests(f->vp).size(), 10);
    QCOMPARE(w.RefreshCycle()->RefreshIndex(), int16_t(0));
    f->vp.clearJournal();
    // While a download holds the interlock, the click must send nothing.
    General::BeginOperation(OpDownload);
    w.CmdRefresh_Click();
    General::EndOperation(OpDownload);
    w.TimerRefresh->stop();
    QCOMPARE(f->vp.journalCount(), 0);
}

QTEST_MAIN(TestRefreshDevice)
#include "tst_refresh_device.moc"
