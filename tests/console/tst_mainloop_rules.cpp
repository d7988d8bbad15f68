// The rules of the refresh and trend ticks: when the refresh tick waits, the failure
// count with the "Communication Lost" notice and the one download after recovery, and
// the trend tick's decision after a sample.
#include "console/mainloop_rules.h"

#include <QTest>

using MainLoop::RefreshTickResult;

// Table-driven Qt tests that feed hand-built state and tick results to three decision functions
// and compare what comes back, with no port opened or window shown. A slot ending in _data fills
// the rows, and Qt Test runs the slot of the same name once per row, reading the columns by name
// with QFETCH. Each run builds its own state, so rows don't influence one another. Within a tick
// sequence the counters carry over from tick to tick, which is what those rows check.
class TestMainLoopRules : public QObject {
    Q_OBJECT

private slots:
    // Column names and types must match the QFETCH lines in refreshWaits. Each waiting row sets a
    // single condition, so a failure points to that condition.
    void refreshWaits_data() {
        QTest::addColumn<int>("busyKind"); // -1 none
        QTest::addColumn<bool>("userRequest");
        QTest::addColumn<bool>("refreshRequest");
        QTest::addColumn<int>("configFromFile");
        QTest::addColumn<bool>("exitBegun");
        QTest::addColumn<bool>("waits");

        QTest::newRow("idle") << -1 << false << false << 0 << false << false;
        QTest::newRow("user request") << -1 << true << false << 0 << false << true;
        QTest::newRow("refresh request") << -1 << false << true << 0 << false << true;
        QTest::newRow("config from file") << -1 << false << false << 1 << false << true;
        // Only the value 1 holds the tick back; a plain non-zero test would fail this row.
        QTest::newRow("config from file 2 is not 1") << -1 << false << false << 2 << false << false;
        QTest::newRow("exit begun") << -1 << false << false << 0 << true << true;
        // Walks every index below OperationKindCount, so a newly added kind is expected to make
        // the tick wait unless it is also listed in refreshGoesOn.
        for (int kind = 0; kind < OperationKindCount; ++kind) {
            const bool refreshGoesOn =
                kind == OpSelfTune || kind == OpPressurizeAB || kind == OpSupplyPressPage;
            QTest::addRow("busy %d", kind) << kind << false << false << 0 << false << !refreshGoesOn;
        }
    }
    void refreshWaits() {
        QFETCH(int, busyKind);
        QFETCH(bool, userRequest);
        QFETCH(bool, refreshRequest);
        QFETCH(int, configFromFile);
        QFETCH(bool, exitBegun);
        QFETCH(bool, waits);
        ProgramState state;
        // The -1 of the rows without a busy operation must not be used as an array index.
        if (busyKind >= 0) state.OperationBusy[busyKind] = true;
        state.UserRequestActive = userRequest;
        state.RefreshRequestActive = refreshRequest;
        state.ConfigFromFile = configFromFile;
        state.ExitBegun = exitBegun;
        QCOMPARE(MainLoop::RefreshTickWaits(state), waits);
    }

    // A run of tick results: intervals, notice and downloads tick by tick.
    void tickSequence_data() {
        // One letter in results is one tick. The lost and downloads strings need one character per
        // tick, and intervals one space-separated entry per tick.
        QTest::addColumn<bool>("autoComm");
        QTest::addColumn<int>("comMode");
        QTest::addColumn<QString>("results");   // G good, F failed, N not attempted
        QTest::addColumn<QString>("intervals"); // per tick, "-" unchanged
        QTest::addColumn<QString>("lost");      // per tick: L notice shown, . not
        QTest::addColumn<QString>("downloads"); // per tick: D download, . none

        QTest::newRow("rs232 good") << true << 0 << "GG"
                                    << "250 250"
                                    << ".."
                                    << "..";
        // The good interval depends on comMode: 250 for 0, 1250 for 1. A failure gives 5000 in
        // both modes.
        QTest::newRow("modem good") << true << 1 << "G"
                                    << "1250"
                                    << "."
                                    << ".";
        QTest::newRow("two failures are not lost") << true << 0 << "FFG"
                                                   << "5000 5000 250"
                                                   << "..."
                                                   << "...";
        // The notice starts at the third failure and stays for the fourth. The first good tick
        // downloads, the second must not do so again.
        QTest::newRow("three failures then recovery downloads once") << true << 0 << "FFFFGG"
                                                                     << "5000 5000 5000 5000 250 250"
                                                                     << "..LL.."
                                                                     << "....D.";
        QTest::newRow("recovery without the automatic option") << false << 1 << "FFFG"
                                                               << "5000 5000 5000 1250"
                                                               << "..L."
                                                               << "....";
        // Four failures in all, but the good tick in the middle restarts the count, so neither run
        // gets past two.
        QTest::newRow("a good tick breaks the run") << true << 0 << "FFGFF"
                                                    << "5000 5000 250 5000 5000"
                                                    << "....."
                                                    << ".....";
        // The third failure is tick 4 and shows the notice. The unattempted tick 5 shows none, yet
        // the loss is remembered, so the good tick 6 still downloads.
        QTest::newRow("not attempted neither counts nor recovers") << true << 0 << "FFNFNG"
                                                                   << "5000 5000 - 5000 - 250"
                                                                   << "...L.."
                                                                   << ".....D";
        // Failures at ticks 1, 4 and 6 add up to three despite the gaps, so the notice comes at
        // tick 6.
        QTest::newRow("not attempted keeps the count") << true << 0 << "FNNFNF"
                                                       << "5000 - - 5000 - 5000"
                                                       << ".....L"
                                                       << "......";
    }
    void tickSequence() {
        QFETCH(bool, autoComm);
        QFETCH(int, comMode);
        QFETCH(QString, results);
        QFETCH(QString, intervals);
        QFETCH(QString, lost);
        QFETCH(QString, downloads);

        // Declared outside the loop because the failure count and the lost state must survive from
        // one tick to the next.
        MainLoop::RefreshCounters counters;
        QStringList gotIntervals;
        QString gotLost, gotDownloads;
        for (QChar r : results) {
            // Any letter other than G or F is taken as not attempted.
            const RefreshTickResult result = r == u'G'   ? RefreshTickResult::Good
                                             : r == u'F' ? RefreshTickResult::Failed
                                                         : RefreshTickResult::NotAttempted;
            const auto effects = MainLoop::AfterRefreshTick(counters, result, autoComm, comMode);
            // An empty interval means the timer setting is left alone, recorded as "-" to keep one
            // entry per tick.
            gotIntervals << (effects.intervalMs ? QString::number(*effects.intervalMs) : QStringLiteral("-"));
            gotLost += effects.showCommunicationLost ? u'L' : u'.';
            gotDownloads += effects.download ? u'D' : u'.';
            // Checked after each tick, since a count that strayed and came back would not show in
            // the final strings.
            QVERIFY(counters.ContatoreErroriRefresh >= 0 && counters.ContatoreErroriRefresh <= 3);
        }
        QCOMPARE(gotIntervals.join(u' '), intervals);
        QCOMPARE(gotLost, lost);
        QCOMPARE(gotDownloads, downloads);
    }

    void counterStaysAtThree() {
        MainLoop::RefreshCounters counters;
        // 40000 is more than 32767, the largest int16_t, so a count that kept rising instead of
        // stopping at 3 would be caught.
        for (int i = 0; i < 40000; ++i)
            MainLoop::AfterRefreshTick(counters, RefreshTickResult::Failed, true, 0);
        QCOMPARE(counters.ContatoreErroriRefresh, int16_t(3));
        QVERIFY(counters.ComunicazionePersa);
    }

    void graphSample_data() {
        QTest::addColumn<int>("result"); // -100: nothing collected
        QTest::addColumn<int>("portHandle");
        QTest::addColumn<int>("action");
        using A = MainLoop::GrafTickAction;
        QTest::newRow("sample") << 0 << 5 << int(A::Redraw);
        // Together with the time-out row this shows that a non-zero result alone doesn't end the
        // trend: 7 redraws, 2 restarts.
        QTest::newRow("bad check byte still redraws") << 7 << 5 << int(A::Redraw);
        QTest::newRow("time-out") << 2 << 5 << int(A::EndAndRestart);
        // The result is good here, so only the negative handle can cause the restart.
        QTest::newRow("port closed") << 0 << -1 << int(A::EndAndRestart);
        QTest::newRow("no port chosen") << -1 << -1 << int(A::EndAndRestart);
        QTest::newRow("nothing collects") << -100 << 5 << int(A::EndNotCollected);
    }
    void graphSample() {
        QFETCH(int, result);
        QFETCH(int, portHandle);
        QFETCH(int, action);
        // Turns -100 back into an empty optional; the other values pass through unchanged.
        const std::optional<int> r = result == -100 ? std::nullopt : std::optional<int>(result);
        QCOMPARE(int(MainLoop::AfterGraphSample(r, portHandle)), action);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMainLoopRules)
#include "tst_mainloop_rules.moc"
