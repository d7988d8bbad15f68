// The trend acquisition apart from the device: the texts of failed frame reads, what
// start and stop do without a port or in HART-modem mode, and the standard set-up of
// the trend view with the hidden holder's start values.
#include "console/frmmain.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "recording_canvas.h"
#include "test_env.h"
#include "trend/clsgraph.h"
#include "trend_windows/frmgraf.h"
#include "trend/trend_acquisition.h"

#include <QLineEdit>
#include <QtTest>

// The tests share the process-wide program state, so a value set in one test could leak into the
// next. Qt Test calls init() before every test function and again before each data row, which
// gives each case a fresh start.
class TestTrendAcquisition : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void init() { resetProgramState(); }

    // err picks the kind of text, and code matters within a kind: err 9 gives the library text for
    // 453 but the plain error number for 13, and err 10 separates 3 from 7.
    void failedReadTexts_data() {
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("good") << 0 << 0 << "";
        // The status 64 passed by the test body appears here as 0x40. The line break is held as
        // visible backslash sequences, which the body turns into real characters.
        QTest::newRow("device")
            << 1 << 0
            << "Field Device Response on Command 160 (CMDIN = 160)\\r\\nError 0x40 = Command Not Implemented";
        QTest::newRow("time-out") << 2 << 0 << "TIMEOUT for Command 160 (CMDIN = 160)";
        QTest::newRow("check byte") << 7 << 0 << "INVALID CRC in 160 (CMDIN = 160) Command Rensponse";
        QTest::newRow("library version")
            << 9 << 453 << "INVALID Quorvin library version (qvlib.dll) for Command 160 (CMDIN = 160)";
        QTest::newRow("run-time") << 9 << 13 << "Error 13 for Command 160 (CMDIN = 160)";
        QTest::newRow("too many bytes")
            << 10 << 3 << "Too many data bytes received for Command 160 (CMDIN = 160)";
        QTest::newRow("library") << 10 << 7 << "DLL Error 7 for Command 160 (CMDIN = 160)";
        QTest::newRow("port") << 11 << 1 << "Port Error";
        // An err without a text of its own gets the general text, with its number added in
        // brackets at the end.
        QTest::newRow("other") << 5 << 0 << "INVALID Response for Command 160 (CMDIN = 160) (5)";
    }
    void failedReadTexts() {
        QFETCH(int, err);
        QFETCH(int, code);
        QFETCH(QString, text);
        // Must run before the comparison, because the message holds a real CR LF. Rows without the
        // sequence pass through unchanged.
        text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
        QCOMPARE(General::RunGraphMessage(err, code, 160, 64, QStringLiteral("Command Not Implemented")),
                 text);
    }

    void nothingIsSentWithoutAPortOrInModemMode() {
        ProgramState& s = programState();
        s.ComPortHandle = -1;
        QCOMPARE(General::StartGrafico(), General::TrendStart::NoPort);
        s.ComPortHandle = 3;
        s.ComMode = ComModeHartModem;
        QCOMPARE(General::StartGrafico(), General::TrendStart::NotRs232);
        QCOMPARE(General::StopGrafico(), General::TrendStop::NotRs232);
        s.ComMode = ComModeRS232;
        QCOMPARE(General::StopGrafico(), General::TrendStop::NotRunning);
        // No request engine: the start request is not answered and nothing begins.
        s.TrendErrorCount = 7;
        // The count goes from 7 to 0 although the start fails, so it is cleared whatever the
        // answer, and the trend operation must not stay marked as busy.
        QCOMPARE(General::StartGrafico(), General::TrendStart::NotAnswered);
        QCOMPARE(s.TrendErrorCount, 0);
        QVERIFY(!General::OperationBusy(OpTrend));
    }

    void runGraphWithoutAPortTouchesNothing() {
        frmMain w;
        programState().ComPortNumber = 0;
        w.txtComando->setText(QStringLiteral("x"));
        // The sentinel text "x" shows that the early return of -1 comes before the command box is
        // written.
        QCOMPARE(w.RunGraph(2), int16_t(-1));
        QCOMPARE(w.txtComando->text(), QStringLiteral("x"));
        QCOMPARE(programState().TrendErrorCount, 0);
    }

    void setupWithTheHolderStartValues() {
        FrmCfgGraf& holder = FrmCfgGraf::instance();
        General::TrendCurveStarts starts{};
        // Curves count from 1, so slot 0 keeps the zeros of the initialiser.
        for (int n = 1; n <= 5; ++n)
            starts[size_t(n)] = {holder.CurveColor(n), holder.CkDraw(n)->State()};
        // Declared before the graph and therefore destroyed after it, since the set-up receives
        // just the addresses of these canvases.
        RecordingCanvas plot(820, 400), axisX(820, 28), axisY(28, 400);
        programState().CurveDeadBand = 50;
        clsGraph graph;
        General::TrendViewParts parts;
        parts.PicCrv = &plot;
        parts.PicAsseX = &axisX;
        parts.picAsseY1 = &axisY;
        General::SetupTrendGraph(parts, graph, false, starts);
        const uint32_t colours[] = {0xFF0000, 0x0000FF, 0x80FFFF, 0x80C0FF, 0xFFC0C0};
        const clsDataGraph& live = *graph.CurveSet(0);
        for (int n = 1; n <= 5; ++n) {
            QCOMPARE(live.CurveColor(n), colours[n - 1]);
            QCOMPARE(live.CurveEnabled(n), n <= 2);
            QCOMPARE(live.CurveOffset(n), int16_t(n == 5 ? 5000 : 0));
        }
        QCOMPARE(live.NumCurve(), int16_t(5));
        QCOMPARE(live.CurveName(5), QStringLiteral("DP"));
        // This 50 is the program state's dead band, which has to be set before the set-up call.
        QCOMPARE(live.CurveDeadBand(2), 50.0);
        QVERIFY(live.Scorrimento());
        QCOMPARE(graph.YUnits(2).Name, QStringLiteral("Pressure (PSI)"));
        QCOMPARE(graph.YUnits(5).Offset, int16_t(100));
        QCOMPARE(graph.YUnits(3).Scale, 0.0); // entries 3 and 4 stay empty
        // Boxes 6 and 7 of the holder are grayed by its Form Load; a grayed box starts off.
        QCOMPARE(holder.CkDraw(6)->State(), int16_t(2));
        QVERIFY(holder.CkDraw(7)->isHidden());
        // The first set-up enabled curve 1, so the second call on the same graph must actively
        // switch it off. State 2 is non-zero, so treating every non-zero state as checked would
        // fail here.
        starts[1].state = 2;
        General::SetupTrendGraph(parts, graph, false, starts);
        QVERIFY(!graph.CurveSet(0)->CurveEnabled(1));
    }
};

// With Qt Widgets linked, this main creates the QApplication that the windows and check boxes
// need.
QTEST_MAIN(TestTrendAcquisition)
#include "tst_trend_acquisition.moc"
