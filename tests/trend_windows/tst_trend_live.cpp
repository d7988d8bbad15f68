// The live trend end to end: the started tool against the streaming virtual positioner,
// through the trend window and the main window's trend tick. What reaches the device
// (the start and stop requests, the manual setpoint), what reaches the curve set and
// the labels, and what the tool does when frames stop, come cut or share the line with
// the replies of other requests.
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/general_linked.h"
#include "console/startup_seams.h"
#include "link/eventlist.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "scripted_dialogs.h"
#include "test_env.h"
#include "trend/clsgraph.h"
#include "trend_windows/frmgraf.h"
#include "trend_windows/picturebox.h"
#include "trend/trend_acquisition.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <thread>

using MainRoad::Fixture;

namespace {

constexpr int kStreamCommand = 150;
constexpr int kQuietPeriodMs = 600000; // a started stream sends nothing by itself

// The start (1) and stop (2) requests of the stream the positioner received, in order.
QList<int> streamActions(const VirtualPositioner& vp) {
    QList<int> out;
    for (const VpRequest& r : vp.journal())
        if (r.command == kStreamCommand && r.data.size() >= 3) out << uint8_t(r.data.at(2));
    return out;
}

struct Point {
    int32_t time = 0, act = 0, req = 0, pi = 0, pa = 0, dp = 0;
};
QList<Point> livePoints(clsGraph& g) {
    QList<Point> out;
    std::array<int32_t, 6> v{};
    if (g.NumPunti() == 0) return out;
    for (bool first = true; g.GetNextPoint(first, v, 0); first = false)
        out << Point{v[0], v[1], v[2], v[3], v[4], v[5]};
    return out;
}

QStringList logLines() {
    QFile f(programState().LogFilePath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
}

QStringList eventLines() {
    QStringList out;
    for (int i = 0; i < eventList().count(); ++i)
        out << eventList().line(i);
    return out;
}

} // namespace

class TestTrendLive : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    VirtualPositioner& vp() { return f->vp; }
    frmMain& w() { return f->window(); }
    FrmGraf& g() { return FrmGraf::instance(); }

    void start() {
        g().CmdStartGraf_Click();
        QVERIFY(General::OperationBusy(OpTrend));
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Stop"));
    }
    // One tick of the trend timer, as the main loop runs it.
    void tick() { w().TimerGraf_Timer(); }
    VirtualPositioner::StreamValues fixedValues() {
        VirtualPositioner::StreamValues v;
        v.actPos = 4321;
        v.reqPos = 5000;
        v.pa = 2500;
        v.dp = -120;
        v.pi = 4000;
        v.vary = false;
        return v;
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        f = std::make_unique<Fixture>();
        QString error;
        QVERIFY2(f->start(false, &error), qPrintable(error));
        QVERIFY(FrmGraf::loaded()); // start-up loads it hidden
    }
    void init() {
        vp().clearFaults();
        vp().clearStreamFaults();
        vp().stopStream();
        vp().setStreamPeriod(kQuietPeriodMs);
        vp().setStreamValues(fixedValues());
        programState().ComMode = ComModeRS232;
        if (g().bGraphRunning()) g().CmdStartGraf_Click();
        QVERIFY(!General::OperationBusy(OpTrend));
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Start"));
        vp().clearJournal();
        eventList().clear();
    }
    void cleanup() { Fixture::useReplyTimeout(0); }
    void cleanupTestCase() { f.reset(); }

    // Before the first Start (the window loaded hidden at start-up) the empty view spans
    // the first 4 s over the whole plot: the left margin holds just the position labels.
    void emptyViewUsesTheWholePlot() {
        Trend::PlotCanvas& plot = g().PicCrv->Canvas();
        QCOMPARE(plot.PixelWidth(), g().PicCrv->width());
        const double labels = plot.TextWidth(QStringLiteral("100.00%"));
        QVERIFY2(plot.ScaleLeft() < 0 && -plot.ScaleLeft() <= 1.01 * labels,
                 qPrintable(QStringLiteral("left edge %1 ms, labels %2 ms").arg(plot.ScaleLeft()).arg(labels)));
        QVERIFY2(plot.PixelX(0) < 0.1 * plot.PixelWidth(), qPrintable(QString::number(plot.PixelX(0))));
        QVERIFY(plot.ScaleWidth() > 4000 && plot.ScaleWidth() < 5000);
    }

    void startSendsTheStartRequestAndSamplesReachSetZero() {
        start();
        QCOMPARE(streamActions(vp()), QList<int>({1}));
        QVERIFY(w().TimerGraf->isActive());
        vp().pushStreamFrames(3); // one write: the tick takes all three and redraws once
        tick();
        const QList<Point> points = livePoints(g().Grafico());
        QCOMPARE(points.size(), 3);
        for (const Point& p : points) {
            QCOMPARE(p.act, 4321);
            QCOMPARE(p.req, 5000);
            QCOMPARE(p.pi, 4000);
            QCOMPARE(p.pa, 2500);
            QCOMPARE(p.dp, -120);
        }
        // Ticks 0, 4, 8 of 15.6 ms.
        QCOMPARE(points.last().time - points.first().time, 125);
        QCOMPARE(g().Grafico().CurveSet(0)->CurveOffset(5), int16_t(5000));
        QCOMPARE(g().LbActPosition->text(), QStringLiteral("43.21"));
        QCOMPARE(g().LbPa->text(), QStringLiteral("4.00")); // PI
        QCOMPARE(g().LbPb->text(), QStringLiteral("2.50")); // PA
        QCOMPARE(g().LbDP->text(), QStringLiteral("-0.12"));
        QVERIFY(g().LbActPosition->isEnabled());
        QVERIFY(w().TimerGraf->isActive());
        // Start while it runs sends nothing more.
        QCOMPARE(General::StartGrafico(), General::TrendStart::AlreadyRunning);
        QCOMPARE(streamActions(vp()), QList<int>({1}));
    }

    void tick577RestartsTheStreamOnce() {
        start();
        vp().setStreamTick(577);
        vp().pushStreamFrames(1);
        tick();
        QCOMPARE(streamActions(vp()), QList<int>({1, 1}));
        vp().pushStreamFrames(1); // tick 0 after the restart
        tick();
        QCOMPARE(streamActions(vp()), QList<int>({1, 1}));
        QCOMPARE(livePoints(g().Grafico()).size(), 2);
    }

    void twoTimeOutsEndTheTrendAndStartItAgain() {
        start();
        Fixture::useReplyTimeout(40);
        const int logBefore = int(logLines().size());
        QString labelAtRestart;
        StartupSeams::hooks().RestartGraficoIfCyclic = [&] {
            labelAtRestart = g().LbErrRunGraph->text();
            QVERIFY(!General::OperationBusy(OpTrend));
            General::RestartGraficoIfCyclic();
        };
        tick(); // the stream is silent
        StartupSeams::reset();
        const QStringList lines = logLines().mid(logBefore);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(QStringLiteral(" 1) TIMEOUT for Command 160 (CMDIN = ")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QStringLiteral(" 2) TIMEOUT for Command 160 (CMDIN = ")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[1].trimmed().endsWith(QStringLiteral(") (RunGraph)")), qPrintable(lines[1]));
        QVERIFY(eventLines().isEmpty()); // the log file only
        QVERIFY2(labelAtRestart.startsWith(QStringLiteral("2 2) TIMEOUT for Command 160 (CMDIN = ")),
                 qPrintable(labelAtRestart));
        // The restart sent the start request again and cleared the label and the count.
        QCOMPARE(streamActions(vp()), QList<int>({1, 1}));
        QVERIFY(General::OperationBusy(OpTrend));
        QCOMPARE(g().LbErrRunGraph->text(), QString());
        QCOMPARE(programState().TrendErrorCount, 0);
    }

    void streamFrameFaultsCountAsFailedReads_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("bad check byte")
            << int(VpStreamFault::BadCheckByte) << "1) INVALID CRC in 160 (CMDIN = 160) Command Rensponse";
        QTest::newRow("cut frame") << int(VpStreamFault::CutShort) << "1) INVALID Response for Command 160";
    }
    void streamFrameFaultsCountAsFailedReads() {
        QFETCH(int, fault);
        QFETCH(QString, text);
        start();
        Fixture::useReplyTimeout(300);
        vp().setStreamFault(VpStreamFault(fault), 1);
        vp().pushStreamFrames(1);
        // The second attempt's frame, after a pause that ends the cut one.
        std::thread later([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            vp().pushStreamFrames(1);
        });
        tick();
        later.join();
        QVERIFY2(g().LbErrRunGraph->text().startsWith(QStringLiteral("1 ") + text),
                 qPrintable(g().LbErrRunGraph->text()));
        QCOMPARE(programState().TrendErrorCount, 1);
        QCOMPARE(livePoints(g().Grafico()).size(), 1); // the good frame of the second attempt
        QVERIFY(General::OperationBusy(OpTrend));
    }

    void stopEndsOnlyOnItsOwnReply() {
        start();
        vp().pushStreamFrames(1);
        tick();
        // Three frames are on the line before the stop's reply: they are samples, not the reply.
        vp().setFault(VpFault::StreamFrameBefore, 1, 3);
        g().CmdStartGraf_Click();
        QCOMPARE(streamActions(vp()), QList<int>({1, 2}));
        QVERIFY(!General::OperationBusy(OpTrend));
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Start"));
        QCOMPARE(livePoints(g().Grafico()).size(), 4);
        QCOMPARE(g().LbActPosition->text(), QString());
        QVERIFY(!g().LbActPosition->isEnabled());
    }

    void stopClickedWhileTheTickWaitsIsNotUndone() {
        start();
        Fixture::useReplyTimeout(200);
        const int logBefore = int(logLines().size());
        // The click arrives at the read's yield point, before the stream is read.
        QTimer::singleShot(0, this, [this] { g().CmdStartGraf_Click(); });
        tick();
        QCOMPARE(streamActions(vp()), QList<int>({1, 2})); // no restart of a stopped stream
        QVERIFY(!General::OperationBusy(OpTrend));
        QVERIFY(!w().TimerGraf->isActive());
        QCOMPARE(logLines().size(), logBefore); // no read of a stopped stream timed out
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Start"));
    }

    void stopNotConfirmedKeepsTheTrendAndTheCaption() {
        start();
        Fixture::useReplyTimeout(30);
        vp().startStream(20); // the device keeps streaming
        vp().setFault(VpFault::Silence);
        g().CmdStartGraf_Click();
        QCOMPARE(streamActions(vp()), QList<int>({1, 2, 2, 2, 2, 2})); // five attempts
        QVERIFY(General::OperationBusy(OpTrend));
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Stop"));
        QVERIFY(g().LbErrRunGraph->text().contains(QStringLiteral("did not confirm the stop")));
        // Another operation ends the trend after its own stop failed too; the device streams
        // on, and a refresh is answered by its own reply, not by a stream frame.
        General::BeginOperation(OpFileDialog);
        General::EndOperation(OpFileDialog);
        vp().clearFault(VpFault::Silence);
        QVERIFY(!General::OperationBusy(OpTrend));
        w().TimerRefresh->stop();
        const int points = int(livePoints(g().Grafico()).size());
        QTest::qWait(50);
        QCOMPARE(w().RefreshCycle()->SendRefreshCmd(), RequestOutcome::Good);
        QVERIFY(w().Packet().GetCommand() != 160);
        QCOMPARE(livePoints(g().Grafico()).size(), points); // no trend runs: frames are passed over
        vp().stopStream();
        g().CmdStartGraf_Click(); // nothing runs: only the caption
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Start"));
        QCOMPARE(streamActions(vp()).size(), 11); // the click sent nothing more
    }

    void moveWithAStreamFrameFirst() {
        start();
        vp().setFault(VpFault::StreamFrameBefore, 1);
        g().TPosGraf->setText(QStringLiteral("12,5"));
        g().CmdMove_Click();
        QCOMPARE(MainRoad::writes(vp().journal()), QStringList({"130/129=1250"}));
        QCOMPARE(w().TCfg_Param(38)->text(), QStringLiteral("12.50")); // the echo, decoded
        QCOMPARE(livePoints(g().Grafico()).size(), 1);                 // the frame, a sample
        QVERIFY(General::OperationBusy(OpTrend));                      // the trend is not touched
    }

    void manualSetpoint_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("message");
        const QString number = QStringLiteral("Manual Setpoint must be a number");
        const QString range = QStringLiteral("Manual Setpoint is out of range (-20-120)");
        QTest::newRow("abc") << "abc"
                             << "" << number;
        QTest::newRow("empty") << ""
                               << "" << number;
        QTest::newRow("120") << "120"
                             << "130/129=12000"
                             << "";
        QTest::newRow("-20") << "-20"
                             << "130/129=-2000"
                             << "";
        QTest::newRow("12.5") << "12.5"
                              << "130/129=1250"
                              << "";
        QTest::newRow("120.01") << "120.01"
                                << "" << range;
        QTest::newRow("-20.5") << "-20.5"
                               << "" << range;
    }
    void manualSetpoint() {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        g().TPosGraf->setText(text);
        g().CmdMove_Click();
        QCOMPARE(MainRoad::writes(vp().journal()), sent.isEmpty() ? QStringList() : QStringList{sent});
        if (message.isEmpty()) {
            QVERIFY(eventLines().isEmpty());
        } else {
            QCOMPARE(eventLines().size(), 1);
            QVERIFY(eventLines()[0].startsWith(QStringLiteral("Inf: ")));
            QVERIFY(eventLines()[0].endsWith(message));
        }
    }

    void hartModemModeStartsNothing() {
        programState().ComMode = ComModeHartModem;
        g().CmdStartGraf_Click();
        QVERIFY(!General::OperationBusy(OpTrend));
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Start"));
        QVERIFY(g().LbErrRunGraph->text().contains(QStringLiteral("RS232")));
        g().TPosGraf->setText(QStringLiteral("50"));
        g().CmdMove_Click();
        QCOMPARE(General::StopGrafico(), General::TrendStop::NotRs232);
        programState().ComMode = ComModeRS232;
        QVERIFY(vp().journal().isEmpty());
    }

    void aDownloadEndsTheTrendOnTheDevice() {
        start();
        vp().startStream(30);
        QVERIFY(w().DownloadParametri(false));
        const QStringList sent = MainRoad::requests(vp());
        QCOMPARE(sent.mid(0, 2), QStringList({"150", "150"}));
        QCOMPARE(streamActions(vp()), QList<int>({1, 2}));
        QCOMPARE(sent.mid(2, 2), QStringList({"12", "13"}));
        QVERIFY(!General::OperationBusy(OpTrend));
        QVERIFY(!w().TimerGraf->isActive());
        // The device stopped streaming.
        const int frames = vp().streamFramesSent();
        QTest::qWait(100);
        QCOMPARE(vp().streamFramesSent(), frames);
        // The button keeps "Stop" until clicked; the click sends nothing.
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Stop"));
        g().CmdStartGraf_Click();
        QCOMPARE(streamActions(vp()), QList<int>({1, 2}));
    }

    void axesMetricAndImperial_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("curveScale");
        QTest::addColumn<QString>("topReads");
        QTest::addColumn<int>("deltaOffset");
        QTest::newRow("metric") << 0 << "  Pressure (bar )"
                                << "0.00" << 1.0 << "10.00bar" << -5;
        QTest::newRow("imperial") << 1 << "  Pressure (PSI )"
                                  << "0.0" << 14.503774389728312 / 15 << "150.0PSI" << -75;
    }
    void axesMetricAndImperial() {
        QFETCH(int, units);
        QFETCH(QString, caption);
        QFETCH(QString, format);
        QFETCH(double, curveScale);
        QFETCH(QString, topReads);
        QFETCH(int, deltaOffset);
        programState().UnitSystem = units;
        g().Form_Activate();
        clsGraph& graph = g().Grafico();
        QCOMPARE(graph.Y2Units(0).NameExt, caption);
        QCOMPARE(graph.Y2Units(0).Format, format);
        QCOMPARE(graph.Y2Units(1).Offset, int16_t(deltaOffset));
        QCOMPARE(clsGraph::UnitsText(graph.Y2Units(0), clsGraph::UnitsValue(graph.Y2Units(0), 10000)),
                 topReads);
        for (int n = 3; n <= 5; ++n)
            QCOMPARE(graph.CurveSet(0)->CurveScale(n), curveScale);
        // 1000 mbar on the right axis reads one bar (14.5 PSI).
        const double plotted = 1000 * curveScale;
        QCOMPARE(clsGraph::UnitsText(graph.Y2Units(0), clsGraph::UnitsValue(graph.Y2Units(0), plotted)),
                 units ? QStringLiteral("14.5PSI") : QStringLiteral("1.00bar"));
        QVERIFY(!g().LbActPosition->isEnabled()); // disabled after every activation
        programState().UnitSystem = 0;
        g().Form_Activate();
    }

    // The left caption of a valve that fails closed (" Close ... Requested Position (%) ...
    // Open ") is drawn whole, "Open" below the band's top edge, and reads on both ends:
    // lighter than the dark bottom of the band, darker than its light top.
    void leftCaptionWholeAndReadable() {
        programState().GraphAxisCaptions = {General::GraphAxisCaptionFor(0, 0), General::GraphAxisCaptionFor(0, 1)};
        g().CkInverted->setChecked(false);
        g().Form_Activate();
        const QImage band = g().picAsseY1->Canvas().Image();
        const int w = band.width(), h = band.height();
        const auto lightness = [&](int x, int y) { return qGray(band.pixel(x, y)); };
        int top = h, lighterAtTop = 0, darkerAtTop = 0, lighterAtBottom = 0, darkerAtBottom = 0;
        for (int y = 0; y < h; ++y) {
            const int background = lightness(w - 2, y); // the caption stays near the left edge
            for (int x = 0; x < w - 4; ++x) {
                const int d = lightness(x, y) - background;
                if (std::abs(d) < 60) continue;
                top = std::min(top, y);
                if (y < h / 4) (d > 0 ? lighterAtTop : darkerAtTop)++;
                if (y > 3 * h / 4) (d > 0 ? lighterAtBottom : darkerAtBottom)++;
            }
        }
        QVERIFY2(top > 1 && top < h / 4, qPrintable(QString::number(top)));
        QVERIFY2(darkerAtTop > 20 && lighterAtTop == 0,
                 qPrintable(QStringLiteral("%1 darker, %2 lighter").arg(darkerAtTop).arg(lighterAtTop)));
        QVERIFY2(lighterAtBottom > 20 && darkerAtBottom == 0,
                 qPrintable(QStringLiteral("%1 lighter, %2 darker").arg(lighterAtBottom).arg(darkerAtBottom)));
        programState().GraphAxisCaptions = {};
    }

    void invertedPositions() {
        programState().GraphAxisCaptions = {QStringLiteral("Opening (%)"), QStringLiteral("Closing (%)")};
        clsGraph& graph = g().Grafico();
        g().CkInverted->setChecked(true);
        for (int set = 0; set <= 1; ++set)
            for (int n = 1; n <= 2; ++n) {
                QCOMPARE(graph.CurveSet(set)->CurveScale(n), -1.0);
                QCOMPARE(graph.CurveSet(set)->CurveOffset(n), int16_t(10000));
            }
        QCOMPARE(graph.CurveSet(0)->CurveScale(3), 1.0);
        QCOMPARE(graph.YScale(), int16_t(5));
        QCOMPARE(clsGraph::UnitsText(graph.YUnits(5), clsGraph::UnitsValue(graph.YUnits(5), 10000)),
                 QStringLiteral("0.00%"));
        QCOMPARE(graph.YUnits(0).NameExt, QStringLiteral("Closing (%)"));
        g().CkInverted->setChecked(false);
        QCOMPARE(graph.CurveSet(1)->CurveScale(1), 1.0);
        QCOMPARE(graph.YScale(), int16_t(0));
        QCOMPARE(graph.YUnits(0).NameExt, QStringLiteral("Opening (%)"));
        programState().GraphAxisCaptions = {};
    }

    void singleActingActuatorGraysTheDpBox() {
        TrendCheckBox* dp = g().CkDraw(5);
        clsGraph& graph = g().Grafico();
        dp->SetState(1); // the user shows DP
        QVERIFY(graph.CurveSet(0)->CurveEnabled(5));
        DSModule::EnableDevVar(5, true); // a double-acting type: the user's tick stays
        QCOMPARE(dp->State(), int16_t(1));
        QVERIFY(graph.CurveSet(1)->CurveEnabled(5));
        DSModule::EnableDevVar(5, false); // single-acting
        QCOMPARE(dp->State(), int16_t(2));
        QVERIFY(!dp->isEnabled() && dp->isHidden() && g().PicColor(5)->isHidden());
        QVERIFY(g().LbDP->isHidden()); // its value goes with it
        QVERIFY(!g().LbPb->isHidden());
        QVERIFY(!graph.CurveSet(0)->CurveEnabled(5) && !graph.CurveSet(1)->CurveEnabled(5));
        QCOMPARE(FrmCfgGraf::instance().CkDraw(5)->State(), int16_t(2));
        DSModule::EnableDevVar(5, true); // a grayed box comes back unticked
        QCOMPARE(dp->State(), int16_t(0));
        QVERIFY(dp->isEnabled() && !dp->isHidden() && !g().LbDP->isHidden());
        QCOMPARE(FrmCfgGraf::instance().CkDraw(5)->State(), int16_t(0));
        QVERIFY(!graph.CurveSet(0)->CurveEnabled(5));
    }

    void curveColourFromTheDialog() {
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        dialogs.colorAnswers = {0x00FF00, std::nullopt};
        clsGraph& graph = g().Grafico();
        g().PicColor_Click(1);
        QCOMPARE(g().CurveColor(1), 0x00FF00u);
        QCOMPARE(graph.CurveSet(0)->CurveColor(1), 0x00FF00u);
        QCOMPARE(graph.CurveSet(1)->CurveColor(1), 0x00FF00u);
        g().PicColor_Click(1); // cancelled: the colour stays
        QCOMPARE(g().CurveColor(1), 0x00FF00u);
        QCOMPARE(graph.CurveSet(0)->CurveColor(1), 0x00FF00u);
        QCOMPARE(dialogs.asked.size(), 2);
        ScriptedDialogs::uninstall();
        g().SetCurveColor(1, 0xFF0000);
        g().RiconfiguraGrafico();
    }

    void clearEmptiesBothSetsWhileSamplesGoOn() {
        start();
        vp().pushStreamFrames(2);
        tick();
        QCOMPARE(livePoints(g().Grafico()).size(), 2);
        g().CmdClear_Click();
        QCOMPARE(g().Grafico().NumPunti(), int16_t(0));
        QCOMPARE(g().Grafico().CurveSet(1)->NumPunti(), int16_t(0));
        vp().pushStreamFrames(1);
        tick();
        QCOMPARE(livePoints(g().Grafico()).size(), 1);
    }

    void closeBoxHidesAndStopsTheTrend() {
        g().ShowWindow();
        start();
        FrmGraf* before = &g();
        g().close();
        QVERIFY(!g().isVisible());
        QCOMPARE(streamActions(vp()), QList<int>({1, 2}));
        QVERIFY(!General::OperationBusy(OpTrend));
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Start"));
        QCOMPARE(FrmGraf::loaded(), before); // the same window lives on
        // A sample after the close still has a window to go to.
        w().MnuGraph_Click();
        QVERIFY(g().isVisible());
        g().CmdEsc_Click();
        QVERIFY(!g().isVisible());
    }

    // Last: it ends the main window's run.
    void closingTheMainWindowStopsTheStream() {
        start();
        vp().startStream(30);
        w().close();
        QCOMPARE(streamActions(vp()), QList<int>({1, 2}));
        QVERIFY(programState().ComPortHandle < 0);
    }
};

QTEST_MAIN(TestTrendLive)
#include "tst_trend_live.moc"
