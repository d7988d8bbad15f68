// The refresh list against a scripted host: the order of the entries over the first
// ticks and later cycles, where command 48 follows, what a failed entry does, the
// manual refresh, and the self-tune watching with its texts and its end.
#include "model/dsmodule_catalogue.h"
#include "model/dsmodule_texts.h"
#include "link/clsrefresh.h"
#include "link/interlock.h"
#include "model/program_state.h"

#include <QTest>

namespace {

// Answers the list without any port: it records each request, fails those named in the script, and
// keeps what the list wants to show, so that a test can compare it afterwards.
struct ScriptedHost : RefreshHost {
    QStringList sent; // "cmd/par"
    // Requests that fail: "cmd/par" -> failures left (-1 for ever).
    QMap<QString, int> failing;
    // Self-tune status the next status read returns.
    double tuneStatus = 0;
    int option = 0;
    QString error;
    // Starts at a value outside the progress range, so a bar that was never set differs from one
    // set to 0.
    double bar = -1;
    QString endLabel;

    RequestOutcome SendCmd(int16_t command, int32_t parameter, const QString&, int16_t) override {
        const QString key = QStringLiteral("%1/%2").arg(command).arg(parameter);
        // Recorded before the outcome is decided, so failed attempts appear in the list as well.
        sent << key;
        auto it = failing.find(key);
        if (it != failing.end() && it.value() != 0) {
            // Only positive counts run down: 1 fails once and then passes at 0, while -1 stays
            // negative and fails for ever.
            if (it.value() > 0) --it.value();
            return RequestOutcome::Failed;
        }
        // Only a good read stores the status; a failed one returns above and leaves the earlier
        // value in place.
        if (command == 131 && parameter == DSModule::GetHARTParNum(37)) DSModule::SetTuneStatus(tuneStatus);
        return RequestOutcome::Good;
    }
    int SelectedSetupTune() const override { return option; }
    void ShowSetupTuneError(const QString& text) override { error = text; }
    void SetSetupTuneBar(double value) override { bar = value; }
    // Gives the middle part of the error text a form that can be checked: status -5 becomes "Text
    // of -5".
    QString TuneStatusFieldText() const override { return QStringLiteral("Text of %1").arg(tuneStatus); }
    void ShowSetupEnd(const QString& label) override { endLabel = label; }
};

QString entry(int command, int index) {
    return QStringLiteral("%1/%2").arg(command).arg(DSModule::GetHARTParNum(int16_t(index)));
}

// These requests are not built from a catalogue index. The host writes the parameter for them too,
// so command 33 appears as "33/3".
const QString Cmd3 = QStringLiteral("3/0");
const QString Cmd33 = QStringLiteral("33/3");
const QString Cmd48 = QStringLiteral("48/0");

// Sets a known release firmware 1.x. A test that doesn't call it runs with the firmware as the
// reset left it, which the list treats as unknown.
void useFirmware(int minor) {
    ProgramState& s = programState();
    s.FirmwareMajor = 1;
    s.FirmwareMinor = int16_t(minor);
    s.FirmwareKind = VersionRelease;
}

} // namespace

class TestRefreshList : public QObject {
    Q_OBJECT
private slots:
    void init() {
        resetProgramState();
        // The self-tune status is kept outside the list, so a new list alone would still see the
        // value of the test before.
        DSModule::ResetTuneStatus();
    }

    void listAsBuilt();
    void firstTicksThenCycle_data();
    void firstTicksThenCycle();
    void failedEntryIsSentAgain();
    void manualRefreshStopsAtFirstFailure();
    void selfTuneEnd_data();
    void selfTuneEnd();
    void selfTuneProgress();
    void failedStatusReadEvaluatesNothing();
    void beginSetupTuneForgetsTheLastStatus();
    void sensorAdjustmentReadsTheSensor();
};

// Pins the positions that the rest relies on: index 6 is the calibration status (131/36), 7 the
// self-tune status (131/37) and 9 the sensor position (131/35), with later cycles starting at 3.
void TestRefreshList::listAsBuilt() {
    ScriptedHost host;
    ClsRefresh list(host);
    QCOMPARE(list.RefreshCount(), int16_t(10));
    QCOMPARE(list.RefreshStart(), int16_t(3));
    QCOMPARE(list.RefreshIndex(), int16_t(0));
    QCOMPARE(list.IdxCalStatus(), int16_t(6));
    QCOMPARE(list.IdxTuneStatus(), int16_t(7));
    QCOMPARE(list.IdxSensorPos(), int16_t(9));
}

void TestRefreshList::firstTicksThenCycle_data() {
    QTest::addColumn<int>("minor");
    QTest::addColumn<QStringList>("expected");
    const QStringList first = {entry(135, 83), entry(133, 48), entry(133, 81)};
    const QStringList cycle = {entry(133, 18), Cmd3,           Cmd33,         entry(131, 36),
                               entry(131, 37), entry(133, 39), entry(131, 35)};
    QStringList plain = first + cycle + cycle;
    QTest::newRow("firmware 1.1") << 1 << plain;
    // Additional status after entries 0, 3, 6 and 9, in every cycle.
    const QStringList cycle48 = {entry(133, 18), Cmd48,          Cmd3,           Cmd33, entry(131, 36), Cmd48,
                                 entry(131, 37), entry(133, 39), entry(131, 35), Cmd48};
    QStringList newer = {entry(135, 83), Cmd48, entry(133, 48), entry(133, 81)};
    newer += cycle48 + cycle48;
    QTest::newRow("firmware 1.2") << 2 << newer;
    // An unknown firmware is handled like a newer one, so it gets command 48 too.
    QTest::newRow("firmware unknown") << -1 << newer;
}

void TestRefreshList::firstTicksThenCycle() {
    QFETCH(int, minor);
    QFETCH(QStringList, expected);
    if (minor >= 0) useFirmware(minor);
    ScriptedHost host;
    ClsRefresh list(host);
    // Command 48 goes out within the tick of its entry and takes no tick of its own: 17 ticks send
    // 24 requests with firmware 1.2 and 17 with 1.1.
    for (int tick = 0; tick < 3 + 7 + 7; ++tick)
        QVERIFY(requestSucceeded(list.SendRefreshCmd()));
    QCOMPARE(host.sent, expected);
    QCOMPARE(list.RefreshIndex(), int16_t(3));
}

// A failure leaves the index where it is, so the next tick repeats the same entry. Here entry 1
// fails once: it appears twice in the record, and entry 0 is not sent again.
void TestRefreshList::failedEntryIsSentAgain() {
    useFirmware(2);
    ScriptedHost host;
    host.failing[entry(133, 48)] = 1;
    ClsRefresh list(host);
    list.SendRefreshCmd();
    QCOMPARE(list.SendRefreshCmd(), RequestOutcome::Failed);
    QCOMPARE(list.RefreshIndex(), int16_t(1));
    QVERIFY(requestSucceeded(list.SendRefreshCmd()));
    QCOMPARE(host.sent, QStringList({entry(135, 83), Cmd48, entry(133, 48), entry(133, 48)}));
}

void TestRefreshList::manualRefreshStopsAtFirstFailure() {
    useFirmware(6);
    ScriptedHost host;
    ClsRefresh list(host);
    QVERIFY(requestSucceeded(list.SendAllRefreshCmds()));
    QCOMPARE(host.sent.size(), 10); // no extra requests
    QVERIFY(!host.sent.contains(Cmd48));
    host.sent.clear();
    // Command 33 is entry 5, so six requests go out, the failing one included, and entries 6 to 9
    // are not tried.
    host.failing[Cmd33] = -1;
    QCOMPARE(list.SendAllRefreshCmds(), RequestOutcome::Failed);
    QCOMPARE(host.sent,
             QStringList({entry(135, 83), entry(133, 48), entry(133, 81), entry(133, 18), Cmd3, Cmd33}));
    // The index is back at 0 after the broken-off refresh, so the next tick begins with the first
    // entry.
    QCOMPARE(list.RefreshIndex(), int16_t(0));
}

void TestRefreshList::selfTuneEnd_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<double>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("endLabel");
    QTest::addColumn<bool>("resultOk");
    QTest::newRow("completed") << 0 << 1000.0 << ""
                               << "Self Tune completed." << true;
    QTest::newRow("completed, stroke") << 1 << 1000.0 << ""
                                       << "Self Tune (Only stroke) completed." << true;
    // An abort shows an error text but keeps the result good; a failure clears it.
    QTest::newRow("aborted") << 0 << -998.0 << "Self Tune aborted: \r\nText of -998 (-998)"
                             << "" << true;
    QTest::newRow("failed, stroke") << 1 << -5.0 << "Self Tune (Only stroke) failed: \r\nText of -5 (-5)"
                                    << "" << false;
    // Without a selected option the text has no title and starts with the word "failed".
    QTest::newRow("failed, no option") << -1 << -5.0 << "failed: \r\nText of -5 (-5)"
                                       << "" << false;
}

void TestRefreshList::selfTuneEnd() {
    QFETCH(int, option);
    QFETCH(double, status);
    QFETCH(QString, error);
    QFETCH(QString, endLabel);
    QFETCH(bool, resultOk);
    useFirmware(1);
    ScriptedHost host;
    host.option = option;
    ClsRefresh list(host);
    // Moves the list on to entry 1, which is neither one of the status reads nor followed by
    // command 48, so the three requests below stand out clearly.
    list.SendRefreshCmd(); // entry 0
    General::BeginSetupTune();
    // Set after the begin, which clears the stored status; the value can reach the list only
    // through its own read.
    host.tuneStatus = status;
    host.sent.clear();
    list.SendRefreshCmd(); // entry 1, then the self-tune status and the calibration status
    // One tick sends three requests: its entry, the self-tune status, and, as that status means
    // the end, the calibration status.
    QCOMPARE(host.sent, QStringList({entry(133, 48), entry(131, 37), entry(131, 36)}));
    QCOMPARE(host.error, error);
    QCOMPARE(host.endLabel, endLabel);
    QVERIFY(!General::OperationBusy(OpSelfTune));
    QCOMPARE(General::GetTuneResultOk(), resultOk);
}

// A status between 0 and 1000 moves the bar and leaves the operation running.
void TestRefreshList::selfTuneProgress() {
    useFirmware(1);
    ScriptedHost host;
    ClsRefresh list(host);
    General::BeginSetupTune();
    host.tuneStatus = 420;
    list.SendRefreshCmd();
    QCOMPARE(host.bar, 420.0);
    QVERIFY(General::OperationBusy(OpSelfTune));
    QVERIFY(host.error.isEmpty());
    // While the list itself reads the self-tune status, no extra read follows.
    host.sent.clear();
    for (int tick = 1; tick < 8; ++tick)
        list.SendRefreshCmd();
    // Entries 1 to 7 are sent here. The six before the last are each followed by a status read,
    // and entry 7 is that read itself: 6 + 1 = 7.
    QCOMPARE(host.sent.count(entry(131, 37)), 7);
    General::EndSetupTune(0);
}

void TestRefreshList::failedStatusReadEvaluatesNothing() {
    useFirmware(1);
    ScriptedHost host;
    ClsRefresh list(host);
    DSModule::SetTuneStatus(1000); // the end of an earlier run, stored by its last read
    General::BeginSetupTune();
    DSModule::SetTuneStatus(1000); // as if the reset had been missed: the read must decide
    host.failing[entry(131, 37)] = 1;
    list.SendRefreshCmd();
    QVERIFY(General::OperationBusy(OpSelfTune));
    QVERIFY(host.endLabel.isEmpty());
    QCOMPARE(host.bar, -1.0);
    // The calibration status is read only after an evaluated end, so a failed status read must not
    // bring it along either.
    QVERIFY(!host.sent.contains(entry(131, 36)));
    General::EndSetupTune(0);
}

// Without this reset the -998 of an earlier run could be taken for the end of the new one.
void TestRefreshList::beginSetupTuneForgetsTheLastStatus() {
    DSModule::SetTuneStatus(-998);
    General::BeginSetupTune();
    QCOMPARE(DSModule::GetTuneStatus(), 0.0);
    General::EndSetupTune(0);
}

void TestRefreshList::sensorAdjustmentReadsTheSensor() {
    useFirmware(1);
    ScriptedHost host;
    ClsRefresh list(host);
    General::BeginOperation(OpPressurizeAB);
    for (int tick = 0; tick < 10; ++tick)
        list.SendRefreshCmd();
    // Every entry but the sensor reading itself is followed by one.
    QCOMPARE(host.sent.count(entry(131, 35)), 10);
    QCOMPARE(host.sent.mid(0, 2), QStringList({entry(135, 83), entry(131, 35)}));
    General::EndOperation(OpPressurizeAB);
}

// Nothing here needs a widget, so the test runs without a graphical application object.
QTEST_GUILESS_MAIN(TestRefreshList)
#include "tst_refresh_list.moc"
