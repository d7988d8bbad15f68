// The main window on a screen too small for it: at a desktop scale factor of 2 on a
// 2560 x 1440 screen (1280 x 720 device-independent pixels, the screen of this test,
// set up before the application starts) the window and its frame lie within the screen
// and the content keeps the room its layout needs, scrolling when the window is smaller.
// The fitting rules by themselves in tables.
#include "console/frmmain.h"
#include "console/window_fit.h"
#include "test_env.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

class TestWindowFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }

    void fittedSize_data() {
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("fitted");
        const QMargins frame(4, 30, 4, 4);
        QTest::newRow("fits with its frame") << QSize(1240, 720) << QSize(1280, 760) << frame << QSize(1240, 720);
        QTest::newRow("fits exactly") << QSize(1240, 720) << QSize(1248, 754) << frame << QSize(1240, 720);
        QTest::newRow("too tall by the frame") << QSize(1240, 720) << QSize(1280, 720) << frame
                                               << QSize(1240, 686);
        QTest::newRow("too wide and too tall") << QSize(1240, 720) << QSize(1024, 600) << frame
                                               << QSize(1016, 566);
        QTest::newRow("no frame") << QSize(1240, 720) << QSize(1280, 700) << QMargins() << QSize(1240, 700);
        QTest::newRow("no room at all") << QSize(1240, 720) << QSize(0, 0) << frame << QSize(1, 1);
    }
    void fittedSize() {
        QFETCH(QSize, wanted);
        QFETCH(QSize, available);
        QFETCH(QMargins, frame);
        QTEST(WindowFit::FittedSize(wanted, available, frame), "fitted");
    }

    void fittedFrame_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QRect screen(0, 24, 1280, 696); // a panel on top
        QTest::newRow("inside stays") << QRect(10, 40, 800, 600) << screen << QRect(10, 40, 800, 600);
        QTest::newRow("above the area") << QRect(0, 0, 1248, 696) << screen << QRect(0, 24, 1248, 696);
        QTest::newRow("beyond the right and bottom")
            << QRect(600, 300, 800, 600) << screen << QRect(480, 120, 800, 600);
        QTest::newRow("larger than the area keeps its top left in view")
            << QRect(-50, -50, 2000, 1000) << screen << QRect(0, 24, 2000, 1000);
    }
    void fittedFrame() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QTEST(WindowFit::FittedFrame(frame, available), "placed");
    }

    // As the program shows it: fitted, then shown.
    void mainWindowAtScale2FitsTheScreen() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        QCOMPARE(screen->geometry(), QRect(0, 0, 1280, 720));
        frmMain w;
        QCOMPARE(w.size(), QSize(frmMain::DefaultWidth, frmMain::DefaultHeight));
        WindowFit::FitToScreen(w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A second fit with the frame now known changes nothing that lies outside.
        WindowFit::FitToScreen(w);
        QCoreApplication::processEvents();

        const QRect available = screen->availableGeometry();
        const QRect frame = w.frameGeometry();
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
        const qreal dpr = w.devicePixelRatioF();
        QCOMPARE(dpr, 2.0);
        QVERIFY(frame.width() * dpr <= 2560 && frame.height() * dpr <= 1440);
        QVERIFY(w.height() < frmMain::DefaultHeight);

        // The content keeps the room its layout needs and scrolls to its last row.
        auto* scroll = qobject_cast<QScrollArea*>(w.centralWidget());
        QVERIFY(scroll);
        QWidget* content = scroll->widget();
        QVERIFY(content->isAncestorOf(w.SSTabMain));
        QVERIFY(content->height() >= content->minimumSizeHint().height());
        QVERIFY(content->width() >= content->minimumSizeHint().width());
        // Here the shorter window still holds the layout's minimum: no scroll bar.
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());

        // A window smaller than the layout needs (a smaller screen still) scrolls to
        // every row and column instead of squeezing them.
        w.resize(900, 480);
        QCoreApplication::processEvents();
        QVERIFY(content->height() >= content->minimumSizeHint().height());
        QVERIFY(content->width() >= content->minimumSizeHint().width());
        for (QScrollBar* bar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()})
            QVERIFY(bar->isVisible());
        QCOMPARE(scroll->verticalScrollBar()->maximum(), content->height() - scroll->viewport()->height());
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), content->width() - scroll->viewport()->width());
    }
};

// The screen is the platform's: it is set before the application starts.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 2560, "height": 1440,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_fit.moc"
