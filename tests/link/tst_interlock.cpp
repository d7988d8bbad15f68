// The operation interlock: flags, timer switching, the self-tune's survival and the
// exit latch, against a host that records what the interlock asks of the main window.
#include "link/interlock.h"

#include <QStringList>
#include <QTest>
#include <functional>

namespace {

// Timer states as seen by the test: untouched, or the last value the interlock set.
enum Timer : int { Untouched = -1, Off = 0, On = 1 };

// Stands in for the main window and keeps what the interlock asked of it. The timer fields hold
// the last value set, so an off followed by an on reads as On; the order of requests can be
// checked only through calls.
class RecordingHost : public InterlockHost {
public:
    int refresh = Untouched;
    int graf = Untouched;
    int end = Untouched;
    // Starts at -1, so a test can tell that no interval was asked for.
    int refreshInterval = -1;
    QStringList calls;
    // Runs inside the stop request, which lets a test look at the interlock, or call back into it,
    // while BeginOperation is still under way.
    std::function<void()> onStopGrafico;

    // The refresh timer is the one timer that also leaves an entry in calls. Switching the graf or
    // end timer, or setting the interval, does not show up in the call lists compared below.
    void setTimerRefreshEnabled(bool on) override {
        refresh = on ? On : Off;
        calls << QStringLiteral("refresh:%1").arg(refresh);
    }
    void setTimerRefreshInterval(int ms) override { refreshInterval = ms; }
    void setTimerGrafEnabled(bool on) override { graf = on ? On : Off; }
    void setTimerEndEnabled(bool on) override { end = on ? On : Off; }
    void StopGrafico() override {
        calls << QStringLiteral("StopGrafico");
        // The test is needed because calling an empty std::function throws.
        if (onStopGrafico) onStopGrafico();
    }
    void ApplyAccessRulesCurrent() override { calls << QStringLiteral("rules"); }
    void ResetSetupTuneBar() override { calls << QStringLiteral("bar"); }
    void SetSetupTunePageRunning(bool running) override { calls << QStringLiteral("page:%1").arg(running); }
    void FocusSetupTunePage() override { calls << QStringLiteral("focus"); }

    // Drops what was recorded so far, so that the next check sees the second half of a sequence
    // alone. The onStopGrafico hook stays in place.
    void forget() {
        refresh = graf = end = Untouched;
        refreshInterval = -1;
        calls.clear();
    }
};

// Lists the set flags in ascending order of kind. An expected list has to be in the same order,
// since QCOMPARE on lists compares position by position.
QList<int> busyKinds() {
    QList<int> kinds;
    for (int k = 0; k < OperationKindCount; ++k)
        if (programState().OperationBusy[k]) kinds << k;
    return kinds;
}

} // namespace

class TestInterlock : public QObject {
    Q_OBJECT
    RecordingHost host;

private slots:
    // Runs before each test function and each data row. Assigning a new RecordingHost clears the
    // recordings and also removes a hook left by the test before, whose captured locals are gone
    // by then.
    void init() {
        resetProgramState();
        host = RecordingHost{};
        General::SetInterlockHost(&host);
    }
    // Takes the host away again, so the interlock keeps no pointer to it once the test object is
    // destroyed.
    void cleanup() { General::SetInterlockHost(nullptr); }

    // The refresh, graf and end columns give the last value each timer was set to during the
    // begin, or Untouched when the begin must leave that timer alone.
    void beginOperation_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("comMode");
        QTest::addColumn<bool>("setsFlag");
        QTest::addColumn<int>("refresh");
        QTest::addColumn<int>("graf");
        QTest::addColumn<int>("end");

        QTest::newRow("startup") << int(OpStartup) << 0 << true << int(Off) << int(Untouched) << int(Off);
        // These kinds do no more to the timers than stop the refresh.
        for (int kind : {OpDownload, OpUpload, OpPoll, OpDPOffsetMap, OpTuningMono, OpFileDialog, OpTableSend,
                         OpDigOutsSend})
            QTest::addRow("plain %d", kind)
                << kind << 0 << true << int(Off) << int(Untouched) << int(Untouched);
        // The trend switches on the graf timer in mode 0; in mode 1, the next row, that timer must
        // not be touched at all.
        QTest::newRow("trend rs232") << int(OpTrend) << 0 << true << int(Off) << int(On) << int(Untouched);
        QTest::newRow("trend hart modem")
            << int(OpTrend) << 1 << true << int(Off) << int(Untouched) << int(Untouched);
        // The refresh is stopped first and then started again, so the last value is On.
        // Pressurize, in the next row, behaves the same way.
        QTest::newRow("self-tune") << int(OpSelfTune) << 1 << true << int(On) << int(Untouched)
                                   << int(Untouched);
        QTest::newRow("pressurize") << int(OpPressurizeAB) << 0 << true << int(On) << int(Untouched)
                                    << int(Untouched);
        // This kind has a number of its own, but beginning it leaves its flag down. It still
        // clears the other flags and stops the refresh.
        QTest::newRow("supply page unused")
            << int(OpSupplyPressPage) << 0 << false << int(Off) << int(Untouched) << int(Untouched);
        QTest::newRow("exit") << int(OpExit) << 0 << true << int(Off) << int(Untouched) << int(On);
        // A number outside the kinds marks nothing as busy, yet it goes through the common part:
        // the other flags fall, the refresh stops and a trend is asked to stop.
        QTest::newRow("out of range") << 14 << 0 << false << int(Off) << int(Untouched) << int(Untouched);
        QTest::newRow("negative") << -1 << 0 << false << int(Off) << int(Untouched) << int(Untouched);
    }
    void beginOperation() {
        QFETCH(int, kind);
        QFETCH(int, comMode);
        QFETCH(bool, setsFlag);
        QFETCH(int, refresh);
        QFETCH(int, graf);
        QFETCH(int, end);

        ProgramState& s = programState();
        s.ComMode = comMode;
        s.RefreshRequestActive = true;
        s.UserRequestActive = true;
        // With every flag raised beforehand, the result shows which ones the begin clears.
        // OpUpload, for example, must leave exactly OpSelfTune and OpUpload.
        s.OperationBusy.fill(true);
        General::BeginOperation(kind);

        QList<int> expected;
        // The self-tune flag survives the begin of any kind, start-up and exit included. For
        // OpSelfTune itself it is left out here, because setsFlag adds it on the next line and it
        // would be listed twice.
        if (kind != OpSelfTune) expected << OpSelfTune;
        if (setsFlag) expected << kind;
        // Puts the expected kinds in the order busyKinds gives, whichever of the two has the lower
        // number.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(busyKinds(), expected);
        QCOMPARE(host.refresh, refresh);
        QCOMPARE(host.graf, graf);
        QCOMPARE(host.end, end);
        // Every kind but start-up drops the pending refresh request and stops a trend.
        QCOMPARE(s.RefreshRequestActive, false);
        QCOMPARE(host.calls.contains(QStringLiteral("StopGrafico")), kind != OpStartup);
        // Only start-up and exit touch the user request.
        QCOMPARE(s.UserRequestActive, kind != OpStartup && kind != OpExit);
        // The refresh timer is stopped before the trend stop request runs.
        if (kind != OpStartup) QCOMPARE(host.calls.mid(0, 2), QStringList({"refresh:0", "StopGrafico"}));
    }

    // Gives each field a value other than its cleared one, so that a field start-up forgets to
    // clear fails the test.
    void startupClearsState() {
        ProgramState& s = programState();
        // The value 3 tells setting to zero apart from counting down by one, which would leave 2.
        s.UpdatingControls = 3;
        s.DownloadDone = s.DownloadPending = true;
        s.UserRequestActive = s.RefreshRequestActive = true;
        s.DevVar.fill(4.5f);
        s.TableAxisCaption = "Pos";
        s.GraphAxisCaptions = {"a", "b"};
        s.PendingExe = "/opt/tarlix/Tarlix_1.2";
        s.AutoCommEnabled = true;
        s.ComMode = ComModeHartModem;

        General::BeginOperation(OpStartup);
        QCOMPARE(s.UpdatingControls, 0);
        QVERIFY(!s.DownloadDone && !s.DownloadPending && !s.UserRequestActive && !s.RefreshRequestActive);
        for (float v : s.DevVar)
            QCOMPARE(v, 0.0f);
        QVERIFY(s.TableAxisCaption.isEmpty() && s.GraphAxisCaptions[0].isEmpty() &&
                s.GraphAxisCaptions[1].isEmpty() && s.PendingExe.isEmpty());
        // The settings of the run itself are not start-up's to clear.
        QVERIFY(s.AutoCommEnabled);
        QCOMPARE(s.ComMode, int(ComModeHartModem));
    }

    // The end of an operation starts the refresh again when the automatic option is on or a
    // self-tune is still busy; exit is the exception. The interval column is -1 where the end must
    // not set an interval.
    void endOperation_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("autoComm");
        QTest::addColumn<int>("comMode");
        QTest::addColumn<bool>("selfTuneBusy");
        QTest::addColumn<int>("refresh");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("graf");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("downloadPending");

        // Ending start-up with the automatic option on also sets the refresh interval, 250 in mode
        // 0 and 1250 in mode 1, and marks a download as pending. With the option off none of this
        // happens.
        QTest::newRow("startup auto rs232") << int(OpStartup) << true << 0 << false << int(On) << 250
                                            << int(Untouched) << int(Untouched) << true;
        QTest::newRow("startup auto modem") << int(OpStartup) << true << 1 << false << int(On) << 1250
                                            << int(Untouched) << int(Untouched) << true;
        QTest::newRow("startup manual") << int(OpStartup) << false << 0 << false << int(Untouched) << -1
                                        << int(Untouched) << int(Untouched) << false;
        QTest::newRow("download auto") << int(OpDownload) << true << 0 << false << int(On) << -1
                                       << int(Untouched) << int(Untouched) << false;
        QTest::newRow("download manual") << int(OpDownload) << false << 0 << false << int(Untouched) << -1
                                         << int(Untouched) << int(Untouched) << false;
        // The end of a trend switches the graf timer off, whatever the automatic option says about
        // the refresh.
        QTest::newRow("trend manual") << int(OpTrend) << false << 0 << false << int(Untouched) << -1
                                      << int(Off) << int(Untouched) << false;
        // The self-tune's begin switched the refresh on, so with the automatic option off its end
        // has to switch it off. Leaving it untouched, as after a download, would keep it running.
        // The same holds for pressurize.
        QTest::newRow("self-tune manual") << int(OpSelfTune) << false << 0 << false << int(Off) << -1
                                          << int(Untouched) << int(Untouched) << false;
        QTest::newRow("self-tune auto") << int(OpSelfTune) << true << 0 << false << int(On) << -1
                                        << int(Untouched) << int(Untouched) << false;
        QTest::newRow("pressurize manual") << int(OpPressurizeAB) << false << 0 << false << int(Off) << -1
                                           << int(Untouched) << int(Untouched) << false;
        // The end of an exit must not start the refresh again, even with the automatic option on;
        // it only switches the end timer off.
        QTest::newRow("exit auto") << int(OpExit) << true << 0 << false << int(Untouched) << -1
                                   << int(Untouched) << int(Off) << false;
        QTest::newRow("out of range auto")
            << 20 << true << 0 << false << int(On) << -1 << int(Untouched) << int(Untouched) << false;
        // The self-tune's end is read by the refresh: another operation's end re-arms it.
        QTest::newRow("download manual during self-tune") << int(OpDownload) << false << 0 << true << int(On)
                                                          << -1 << int(Untouched) << int(Untouched) << false;
        QTest::newRow("file dialog manual during self-tune")
            << int(OpFileDialog) << false << 1 << true << int(On) << -1 << int(Untouched) << int(Untouched)
            << false;
        QTest::newRow("exit during self-tune") << int(OpExit) << false << 0 << true << int(Untouched) << -1
                                               << int(Untouched) << int(Off) << false;
    }
    // Raises the flags directly instead of calling BeginOperation, so that the host records
    // nothing but what EndOperation asks for.
    void endOperation() {
        QFETCH(int, kind);
        QFETCH(bool, autoComm);
        QFETCH(int, comMode);
        QFETCH(bool, selfTuneBusy);
        QFETCH(int, refresh);
        QFETCH(int, interval);
        QFETCH(int, graf);
        QFETCH(int, end);
        QFETCH(bool, downloadPending);

        ProgramState& s = programState();
        s.AutoCommEnabled = autoComm;
        s.ComMode = comMode;
        // The row with kind 20 must not index the flag array, which it would overrun.
        if (kind >= 0 && kind < OperationKindCount) s.OperationBusy[kind] = true;
        // The or keeps the flag that the line above raised in the self-tune rows, where
        // selfTuneBusy is false.
        s.OperationBusy[OpSelfTune] = s.OperationBusy[OpSelfTune] || selfTuneBusy;

        General::EndOperation(kind);
        QVERIFY(!General::OperationBusy(kind));
        // The self-tune flag falls only when the self-tune itself is what ends.
        QCOMPARE(General::OperationBusy(OpSelfTune), selfTuneBusy && kind != OpSelfTune);
        QCOMPARE(host.refresh, refresh);
        QCOMPARE(host.refreshInterval, interval);
        QCOMPARE(host.graf, graf);
        QCOMPARE(host.end, end);
        QCOMPARE(s.DownloadPending, downloadPending);
    }

    // The self-tune keeps running across another operation; with the automatic option
    // off the refresh runs only while the self-tune does.
    void selfTuneSurvivesOtherOperations() {
        General::BeginSetupTune();
        QCOMPARE(host.refresh, int(On));

        General::BeginOperation(OpUpload);
        QVERIFY(General::OperationBusy(OpSelfTune));
        QVERIFY(General::OperationBusy(OpUpload));
        QCOMPARE(host.refresh, int(Off));

        // The upload is never ended here. The next begin alone drops its flag, while the
        // self-tune's stays.
        General::BeginOperation(OpFileDialog);
        QVERIFY(!General::OperationBusy(OpUpload));
        QCOMPARE(busyKinds(), QList<int>({OpSelfTune, OpFileDialog}));
        QCOMPARE(host.refresh, int(Off));

        // The automatic option is off, so it is the self-tune flag that makes this end start the
        // refresh.
        General::EndOperation(OpFileDialog);
        QCOMPARE(host.refresh, int(On));

        General::EndSetupTune(0);
        QCOMPARE(host.refresh, int(Off));
        QVERIFY(busyKinds().isEmpty());
    }

    // Unlike the self-tune, pressurize loses its flag to the next begin. When the download ends
    // nothing asks for the refresh any more, and it stays off.
    void pressurizeDoesNotSurvive() {
        General::BeginOperation(OpPressurizeAB);
        General::BeginOperation(OpDownload);
        QCOMPARE(busyKinds(), QList<int>({OpDownload}));
        General::EndOperation(OpDownload);
        QCOMPARE(host.refresh, int(Off));
    }

    void setupTuneSequence() {
        // The expected order shows the nesting: the bar is reset first, then the begin of
        // OpSelfTune stops the refresh and the trend and starts the refresh again, and the page
        // and the access rules follow once the flag is up.
        General::BeginSetupTune();
        QCOMPARE(host.calls,
                 QStringList({"bar", "refresh:0", "StopGrafico", "refresh:1", "page:1", "rules"}));
        host.forget();
        // A failing code goes through the same closing steps. The rules are applied after the
        // refresh has stopped, and the focus comes last.
        General::EndSetupTune(-5);
        QCOMPARE(host.calls, QStringList({"refresh:0", "page:0", "rules", "focus"}));
    }

    // A code counts as good when it is zero or above, or exactly -998. The rows -997 and -999
    // check that the exception is that single value and not a range.
    void tuneResult_data() {
        QTest::addColumn<double>("code");
        QTest::addColumn<bool>("ok");
        QTest::newRow("0") << 0.0 << true;
        QTest::newRow("positive") << 12.0 << true;
        QTest::newRow("user abort") << -998.0 << true;
        QTest::newRow("-1") << -1.0 << false;
        // Fails if the code is cut to a whole number before the comparison, since -0.001 would
        // then become 0 and pass.
        QTest::newRow("just below 0") << -0.001 << false;
        QTest::newRow("-997") << -997.0 << false;
        QTest::newRow("-999") << -999.0 << false;
    }
    void tuneResult() {
        QFETCH(double, code);
        QFETCH(bool, ok);
        // Starts from the opposite result, so the test cannot pass on a value that was already
        // there.
        General::SetTuneResultOk(!ok);
        General::BeginSetupTune();
        General::EndSetupTune(code);
        QCOMPARE(General::GetTuneResultOk(), ok);
    }

    // A trend stop that succeeds ends the trend from inside the begin of the next operation.
    void trendStoppedByNextOperation() {
        General::BeginOperation(OpTrend);
        QCOMPARE(host.graf, int(On));
        // Ends the trend from within the begin of the download. The guard holds only if the
        // trend's flag is still up at that moment, so the stop request has to run before the flags
        // are cleared.
        host.onStopGrafico = [] {
            if (General::OperationBusy(OpTrend)) General::EndOperation(OpTrend);
        };
        General::BeginOperation(OpDownload);
        // Beginning a download does not touch the graf timer by itself, so Off can only come from
        // the nested end of the trend.
        QCOMPARE(host.graf, int(Off));
        QCOMPARE(busyKinds(), QList<int>({OpDownload}));
    }

    void exitLatches() {
        ProgramState& s = programState();
        // Starts as true, so the check below also fails when the hook is never called.
        bool beganInsideStop = true;
        // The trend stop request is still allowed: it runs before the exit latch closes.
        host.onStopGrafico = [&] { beganInsideStop = General::ExitBegun(); };
        s.UserRequestActive = s.RefreshRequestActive = true;
        // Earlier rows have already begun an exit, so this also shows that the latch is open again
        // after init.
        QVERIFY(!General::ExitBegun());

        General::BeginOperation(OpExit);
        QVERIFY(!beganInsideStop);
        QVERIFY(General::ExitBegun());
        QVERIFY(!s.UserRequestActive && !s.RefreshRequestActive);

        // Takes the hook away before the next begin, which would otherwise run it again and
        // overwrite beganInsideStop.
        host.onStopGrafico = nullptr;
        General::BeginOperation(OpDownload); // a click that arrives during the exit
        General::EndOperation(OpDownload);
        // Not even the end of the exit itself opens the latch.
        General::EndOperation(OpExit);
        QVERIFY(General::ExitBegun());
    }

    // Without a host the requests to the main window fall away, but flags and tune result must be
    // kept as usual.
    void worksWithoutHost() {
        General::SetInterlockHost(nullptr);
        General::BeginOperation(OpPoll);
        QVERIFY(General::OperationBusy(OpPoll));
        General::BeginSetupTune();
        QCOMPARE(busyKinds(), QList<int>({OpSelfTune}));
        General::EndSetupTune(-998);
        QVERIFY(General::GetTuneResultOk());
        QVERIFY(busyKinds().isEmpty());
        // Asking about a number just below or just above the kinds answers false instead of
        // reading outside the flags.
        QVERIFY(!General::OperationBusy(-1) && !General::OperationBusy(OperationKindCount));
    }
};

// Runs without a GUI application, which is enough because the host stands in for the window and no
// widget is created.
QTEST_GUILESS_MAIN(TestInterlock)
#include "tst_interlock.moc"
