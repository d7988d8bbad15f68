// The trend window with its interaction and File menu, against the virtual positioner: a
// running trend ended by Save Values with the button back at "Start", Load Values and
// Graph Compare through the menu, the zoom buttons, a zoom drag on the plot, the arrow
// keys handed to the view once (consumed on the plot and the buttons only) while the
// characters that share their old codes pan nothing, and the File menu walked with the
// arrows, and the view's time span after Load Values, Graph Compare and a Start after a
// run longer than the sample ring.
#include "trend_windows/frmgraf.h"

#include "console/frmmain.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "scripted_dialogs.h"
#include "test_env.h"
#include "trend_windows/picturebox.h"
#include "trend/trend_files.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using MainRoad::Fixture;

namespace {

// A values file of points from t0 to t1 ms, one every 62 ms, with the design boxes.
void writeValues(const QString& path, int t0, int t1, int16_t dpState = 0) {
    ValuesFile::Header header;
    header.deadBand = 50;
    header.boxes[1] = {1, 0xFF0000};
    header.boxes[2] = {1, 0x0000FF};
    header.boxes[5] = {dpState, 0xFFC0C0};
    std::vector<ValuesFile::Sample> points;
    for (int t = t0; t <= t1; t += 62)
        points.push_back({t, 4000 + t % 1000, 5000, 100, 200, -300, 0, 0});
    QVERIFY(!ValuesFile::Write(path, header, points));
}

void mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

class TestTrendFilesWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QTemporaryDir dir;
    FrmGraf& g() { return FrmGraf::instance(); }
    Trend::PlotCanvas& plot() { return g().PicCrv->Canvas(); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        TestEnv::isolateSettings();
        f = std::make_unique<Fixture>();
        QString error;
        QVERIFY2(f->start(false, &error), qPrintable(error));
        programState().ComMode = ComModeRS232;
        g().ShowWindow();
    }
    void init() { ScriptedDialogs::install(); }
    void cleanup() { ScriptedDialogs::uninstall(); }
    void cleanupTestCase() { f.reset(); }

    // Save Values ends the running trend (the button shows "Start" again) and writes the
    // window's boxes; Load Values brings the points back; Graph Compare fills set 1.
    void fileMenu() {
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        QVERIFY(g().MnuSaveValues->isEnabled() && g().MnuMergeValues->isEnabled());
        g().CmdStartGraf_Click();
        QVERIFY(General::OperationBusy(OpTrend));
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Stop"));
        g().Grafico().Clear();
        g().Grafico().CurveSet(0)->SetTimeType(0);
        for (int i = 0; i < 4; ++i) {
            const ValuesFile::Sample s{i * 60, 5000, 4000 + i, 100, 200, -300, 0, 0};
            g().Grafico().AddPoint(s, 0);
        }
        const QString path = dir.filePath(QStringLiteral("live.txt"));
        dialogs.saveAnswers.push_back(path);
        g().MnuSaveValues->trigger();
        QVERIFY(!General::OperationBusy(OpTrend));
        QVERIFY(!General::OperationBusy(OpFileDialog));
        QCOMPARE(g().CmdStartGraf->text(), QStringLiteral("Start"));
        QVERIFY(!g().bGraphRunning());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.readLine();
        QVERIFY2(header.contains("  1  255  1  16711680  "), header.constData());
        const auto written = Trend::PointsOf(g().Grafico(), 0);
        QVERIFY(written.size() >= 4);

        g().CmdClear_Click();
        dialogs.openAnswers.push_back(path);
        g().MnuLoadValues->trigger();
        QCOMPARE(Trend::PointsOf(g().Grafico(), 0), written);

        dialogs.openAnswers.push_back(path);
        g().MnuMergeValues->trigger();
        QCOMPARE(Trend::PointsOf(g().Grafico(), 1), written);
        QCOMPARE(g().Grafico().CurveSet(1)->TimeOffset(), int64_t(100));
    }

    // The zoom buttons and a left drag on the plot change the view.
    void zoomButtonsAndDrag() {
        g().CmdZall_Click();
        QVERIFY(g().cmdZoomIn->isEnabled() && g().cmdZoomOut->isEnabled());
        const double w0 = plot().ScaleWidth();
        g().cmdZoomIn->click();
        QCOMPARE(plot().ScaleWidth(), w0 / 1.2);
        g().cmdZoomOut->click();
        QCOMPARE(plot().ScaleWidth(), w0);
        const QPoint a(10, 10), b(g().PicCrv->width() / 2, g().PicCrv->height() / 2);
        const double left = plot().UserX(a.x()), width = plot().UserX(b.x()) - left;
        mouse(*g().PicCrv, QEvent::MouseButtonPress, Qt::LeftButton, a, Qt::LeftButton);
        mouse(*g().PicCrv, QEvent::MouseMove, Qt::NoButton, b, Qt::LeftButton);
        mouse(*g().PicCrv, QEvent::MouseButtonRelease, Qt::LeftButton, b, Qt::NoButton);
        QCOMPARE(plot().ScaleLeft(), left);
        QCOMPARE(plot().ScaleWidth(), width);
    }

    // What was loaded or started is in view, and the view is not much wider: after Load
    // Values of a two-minute file or of one that starts at 500 s, Graph Compare of that
    // file (its time offset of 100 ms included), and Start after a run of 135 s, longer
    // than the ring holds (a new trend from 0 s in a view of 30 s).
    void viewAfterLoadCompareAndStart_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("from"); // ms, the file's or the shown trend's first time
        QTest::addColumn<int>("to");
        QTest::newRow("Load Values, two minutes") << "load" << 0 << 120000;
        QTest::newRow("Load Values from 500 s") << "load" << 500000 << 560000;
        QTest::newRow("Graph Compare from 500 s") << "compare" << 500100 << 560100;
        QTest::newRow("Start after 135 s") << "start" << 0 << 30000;
    }
    void viewAfterLoadCompareAndStart() {
        QFETCH(QString, action);
        QFETCH(int, from);
        QFETCH(int, to);
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        g().CmdClear_Click();
        g().CmdZall_Click();
        if (action == QStringLiteral("start")) {
            TrendSample sample{};
            for (int i = 0; i * 62.4 <= 135000; ++i) {
                sample[0] = int32_t(i * 62.4);
                g().AddPoint(sample);
            }
            g().Grafico().RefreshView(); // as the trend tick draws
            QVERIFY(g().Grafico().CurveSet(0)->Wrapped());
            QVERIFY(!g().bGraphRunning());
            g().CmdStartGraf_Click();
            QVERIFY(g().bGraphRunning());
        } else {
            const QString path = dir.filePath(QStringLiteral("span.txt"));
            writeValues(path, action == QStringLiteral("compare") ? from - 100 : from,
                        action == QStringLiteral("compare") ? to - 100 : to);
            dialogs.openAnswers.push_back(path);
            (action == QStringLiteral("load") ? g().MnuLoadValues : g().MnuMergeValues)->trigger();
        }
        const double left = plot().ScaleLeft(), right = left + plot().ScaleWidth();
        QVERIFY2(left <= from && right >= to && plot().ScaleWidth() < 1.25 * (to - from),
                 qPrintable(QStringLiteral("view %1 .. %2 ms").arg(left).arg(right)));
        if (g().bGraphRunning()) g().CmdStartGraf_Click();
        QVERIFY(!g().bGraphRunning());
    }

    // A file whose DP box is grayed (a single-acting actuator) hides the box and its value;
    // the device's double-acting type brings both back.
    void grayedBoxFromAFileHidesItsValue() {
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        const QString path = dir.filePath(QStringLiteral("single.txt"));
        writeValues(path, 0, 1000, 2);
        dialogs.openAnswers.push_back(path);
        g().MnuLoadValues->trigger();
        QVERIFY(g().CkDraw(5)->isHidden() && g().LbDP->isHidden());
        QVERIFY(!g().LbPb->isHidden());
        g().SetCkDraw(5, true);
        QVERIFY(!g().CkDraw(5)->isHidden() && !g().LbDP->isHidden());
    }

    // The four arrow keys pan the view one step each, once, wherever the focus is; "%",
    // "&", "'" and "(" (which share the arrows' old key codes) pan nothing. On the plot and
    // the buttons an arrow goes no further; in the setpoint box it moves the cursor, and
    // the characters are typed there.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("dx"); // steps of the width of "00000"
        QTest::addColumn<int>("dy"); // steps of three heights of "0"
        QTest::addColumn<QString>("typed");
        QTest::newRow("left on the plot") << int(Qt::Key_Left) << "PicCrv" << -1 << 0 << "";
        QTest::newRow("right on a curve box") << int(Qt::Key_Right) << "CkDraw_1" << 1 << 0 << "";
        QTest::newRow("up on a button") << int(Qt::Key_Up) << "CmdClear" << 0 << 1 << "";
        QTest::newRow("down on the plot") << int(Qt::Key_Down) << "PicCrv" << 0 << -1 << "";
        QTest::newRow("left in the setpoint box") << int(Qt::Key_Left) << "TPosGraf" << -1 << 0 << "12.5";
        QTest::newRow("% on the plot") << int('%') << "PicCrv" << 0 << 0 << "";
        QTest::newRow("& on a curve box") << int('&') << "CkDraw_1" << 0 << 0 << "";
        QTest::newRow("' on a curve box") << int('\'') << "CkDraw_2" << 0 << 0 << "";
        QTest::newRow("( in the setpoint box") << int('(') << "TPosGraf" << 0 << 0 << "12.(5";
        QTest::newRow("% in the setpoint box") << int('%') << "TPosGraf" << 0 << 0 << "12.%5";
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(QString, typed);
        g().TPosGraf->setEnabled(true);
        g().TPosGraf->setText(QStringLiteral("12.5"));
        g().TPosGraf->setCursorPosition(3);
        plot().SetScale(5000, 6000, 20000, -2000);
        const double w = plot().TextWidth(QStringLiteral("00000"));
        const double h = 3 * plot().TextHeight(QStringLiteral("0"));
        const int16_t boxState = g().CkDraw(1)->State();
        auto* target = g().findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(g().focusWidget(), target);
        if (key < 128)
            QTest::keyClick(target, char(key));
        else
            QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(plot().ScaleLeft(), 5000 + dx * w);
        QCOMPARE(plot().ScaleTop(), 6000 + dy * h);
        QCOMPARE(g().CkDraw(1)->State(), boxState);
        if (!typed.isEmpty()) QCOMPARE(g().TPosGraf->text(), typed);
        if (focus == QStringLiteral("TPosGraf") && key == Qt::Key_Left)
            QCOMPARE(g().TPosGraf->cursorPosition(), 2);
    }

    // With the File menu open the arrow keys walk its entries and the view stays; after
    // Escape they pan again.
    void menuWalksWithTheArrows() {
        plot().SetScale(5000, 6000, 20000, -2000);
        g().PicCrv->setFocus();
        g().MenuBar->setActiveAction(g().MnuFile->menuAction());
        QTRY_VERIFY(g().MnuFile->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), g().MnuFile);
        QTest::keyClick(g().MnuFile, Qt::Key_Down);
        QCOMPARE(g().MnuFile->activeAction(), g().MnuSaveGraf);
        QTest::keyClick(g().MnuFile, Qt::Key_Down);
        QCOMPARE(g().MnuFile->activeAction(), g().MnuSaveValues);
        QTest::keyClick(g().MnuFile, Qt::Key_Left);
        QTest::keyClick(g().MnuFile, Qt::Key_Up);
        QCOMPARE(plot().ScaleLeft(), 5000.0);
        QCOMPARE(plot().ScaleTop(), 6000.0);
        g().MnuFile->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        g().PicCrv->setFocus();
        QTest::keyClick(g().PicCrv, Qt::Key_Right);
        QVERIFY(plot().ScaleLeft() > 5000);
    }
};

QTEST_MAIN(TestTrendFilesWindow)
#include "tst_trend_files_window.moc"
