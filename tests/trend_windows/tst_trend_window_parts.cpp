// The trend window's wiring, driven without the window: real mouse events on a plot
// picture reach the gestures in plot units; the File menu's entries run inside the file-dialog
// operation with their dialogs (saving, loading, comparing, cancelling, refusing while
// busy, reporting a failed save) and end a running trend.
#include "trend_windows/trend_window_parts.h"

#include "failed_write.h"
#include "link/eventlist.h"
#include "console/frmmsgbox.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "scripted_dialogs.h"
#include "trend/imagecanvas.h"

#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Delivers one event synchronously through sendEvent, so a test can check the result on the next
// line without running an event loop. As in Qt itself, held is the button state after the event: a
// left press includes LeftButton, its release does not, and a move passes NoButton as button with
// LeftButton still held.
void mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Fills the role of the window for the file commands: it owns a plot picture, a graph with three
// live points, and the box settings. pic comes before g because g is given its address; members
// are destroyed in reverse order, so the picture outlives the graph.
struct Host final : Trend::TrendFileHost {
    Trend::ImageCanvas pic{320, 200};
    clsGraph g;
    // Indexed directly by box number, as is color, so n must lie in 0 to 7. Only boxes 1 and 2 are
    // on.
    std::array<int16_t, 8> state{0, 1, 1, 0, 0, 0, 0, 0};
    std::array<uint32_t, 8> color{0, 0xFF0000, 0xFF, 0x80FFFF, 0x80C0FF, 0xFFC0C0, 0xC0C0, 0x8080FF};
    // A count rather than a flag, so a test can tell one stop from none or from two.
    int stopped = 0;
    Host() {
        // The height is negative, so values grow upwards: the picture runs from 10500 at the top
        // to -500 at the bottom.
        pic.SetScale(0, 10500, 10000, -11000);
        g.SetPicture(&pic);
        g.SetNumCurve(7, 0);
        g.SetNumCurve(7, 1);
        g.CurveSet(0)->SetTimeType(0);
        // Three points go into set 0, the live one; set 1 stays empty for the comparison. Later
        // checks rely on this count of 3.
        for (int i = 0; i < 3; ++i) {
            const ValuesFile::Sample s{i * 100, 10 * i, 20 * i, 3, 4, -5, 0, 0};
            g.AddPoint(s, 0);
        }
        g.RefreshView();
    }
    int16_t BoxState(int n) const override { return state[size_t(n)]; }
    uint32_t BoxColor(int n) const override { return color[size_t(n)]; }
    void SetBoxState(int n, int16_t s) override { state[size_t(n)] = s; }
    void SetBoxColor(int n, uint32_t c) override { color[size_t(n)] = c; }
    void CheckCkDraw() override {}
    void RiconfiguraGrafico() override {}
    QWidget* DialogParent() override { return nullptr; }
    clsGraph& Grafico() override { return g; }
    const QImage& PlotImage() override { return pic.Image(); }
    void TrendStopped() override { ++stopped; }
};

} // namespace

class TstTrendWindowParts : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // A failure here makes Qt Test skip all the test functions, which need the folder.
    void initTestCase() { QVERIFY(dir.isValid()); }
    void init() {
        resetProgramState();
        ScriptedDialogs::install();
    }
    // Qt Test calls this even when a check has made the test return early, so the scripted dialogs
    // don't outlast a failed test.
    void cleanup() { ScriptedDialogs::uninstall(); }

    // A left drag across the plot picture zooms to the rectangle between the pixels.
    void mouseReachesTheGestures() {
        QWidget window;
        auto* plot = new Trend::PictureBox(&window);
        plot->setFixedSize(400, 220);
        window.show();
        clsGraph g;
        plot->Canvas().SetScale(0, 10500, 10000, -11000);
        g.SetPicture(&plot->Canvas());
        Trend::ConnectPlotGestures(*plot, g);
        // The corners are converted before the drag, because the zoom changes the scale and the
        // same pixels would then give other values.
        const double x1 = plot->Canvas().UserX(40), y1 = plot->Canvas().UserY(20);
        const double x2 = plot->Canvas().UserX(200), y2 = plot->Canvas().UserY(120);
        mouse(*plot, QEvent::MouseButtonPress, Qt::LeftButton, {40, 20}, Qt::LeftButton);
        QVERIFY(g.Dragging());
        mouse(*plot, QEvent::MouseMove, Qt::NoButton, {200, 120}, Qt::LeftButton);
        mouse(*plot, QEvent::MouseButtonRelease, Qt::LeftButton, {200, 120}, Qt::NoButton);
        QVERIFY(!g.Dragging());
        QCOMPARE(plot->Canvas().ScaleLeft(), x1);
        QCOMPARE(plot->Canvas().ScaleTop(), y1);
        QCOMPARE(plot->Canvas().ScaleWidth(), x2 - x1);
        // y2 is below y1 on a scale that grows upwards, so the expected height is negative and the
        // zoom keeps the direction of the axis.
        QCOMPARE(plot->Canvas().ScaleHeight(), y2 - y1);
    }

    // Save Values and Load Values through the dialogs, inside the file operation, which
    // ends a running trend; a cancelled dialog does nothing more.
    void saveAndLoadValues() {
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        Host host;
        programState().CurveDeadBand = 60;
        const QString path = dir.filePath(QStringLiteral("values.txt"));
        // Marks a trend as running without starting one, so the save has something to end.
        General::BeginOperation(OpTrend);
        bool busyInDialog = false;
        // The busy state has to be sampled while the dialog is being asked, since the operation is
        // over again once SaveValues returns.
        dialogs.onAsk = [&](const ScriptedDialogs::Asked&) {
            busyInDialog = General::OperationBusy(OpFileDialog);
        };
        dialogs.saveAnswers.push_back(path);
        Trend::FileMenu::SaveValues(host);
        QVERIFY(busyInDialog);
        QVERIFY(!General::OperationBusy(OpFileDialog));
        QVERIFY(!General::OperationBusy(OpTrend));
        QCOMPARE(host.stopped, 1);
        QCOMPARE(dialogs.asked.last().filter, QStringLiteral("Formato TXT (*.txt)"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // 60 is the dead band set above; 255 and 16711680 are 0xFF and 0xFF0000 in decimal, the
        // colours of the two boxes that are on. Changing those values in Host changes this text.
        QVERIFY(f.readAll().startsWith(" 60  1  255  1  16711680 "));

        Host other;
        // Cleared so that the 60 checked below can only come from the file.
        programState().CurveDeadBand = 0;
        dialogs.openAnswers.push_back(path);
        Trend::FileMenu::LoadValues(other);
        // other began with three points of its own, so equality also shows that loading replaces
        // the points; appending would give six.
        QCOMPARE(Trend::PointsOf(other.g, 0), Trend::PointsOf(host.g, 0));
        QCOMPARE(programState().CurveDeadBand, 60.0);
        QCOMPARE(dialogs.asked.last().kind, QStringLiteral("open"));

        // No answer is left in openAnswers, which the script treats as a cancel.
        Trend::FileMenu::LoadValues(other); // cancelled
        QCOMPARE(int(Trend::PointsOf(other.g, 0).size()), 3);
        QVERIFY(!General::OperationBusy(OpFileDialog));
    }

    // Graph Compare prepares the comparison set before its dialog; a cancel leaves it
    // empty with the live settings, a file goes into it.
    void graphCompare() {
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        Host host;
        const ValuesFile::Sample s{5, 1, 2, 3, 4, 5, 0, 0};
        // Gives set 1 a point beforehand, so the 0 seen in the dialog proves that it was emptied.
        host.g.AddPoint(s, 1);
        // Start values that differ from the expected 0 and 100, so a callback that never ran can't
        // pass.
        int pointsInDialog = -1;
        int64_t offsetInDialog = 0;
        dialogs.onAsk = [&](const ScriptedDialogs::Asked&) {
            pointsInDialog = host.g.CurveSet(1)->NumPunti();
            offsetInDialog = host.g.CurveSet(1)->TimeOffset();
        };
        Trend::FileMenu::GraphCompare(host); // cancelled
        QCOMPARE(pointsInDialog, 0);
        QCOMPARE(offsetInDialog, int64_t(100));
        QCOMPARE(host.g.CurveSet(1)->NumPunti(), int16_t(0));

        const QString path = dir.filePath(QStringLiteral("compare.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two identical samples must both count, which gives 2 below.
        f.write(ValuesFile::FileBytes({}, {s, s}));
        f.close();
        dialogs.openAnswers.push_back(path);
        Trend::FileMenu::GraphCompare(host);
        QCOMPARE(host.g.CurveSet(1)->NumPunti(), int16_t(2));
        // The live set keeps its three points; the file went into set 1 alone.
        QCOMPARE(host.g.NumPunti(), int16_t(3));
    }

    // Nothing at all while a file dialog operation runs; a failed save names the sub and
    // the file error; Save Image writes the plot picture.
    void busyFailedAndImage() {
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        Host host;
        General::BeginOperation(OpFileDialog);
        Trend::FileMenu::SaveImage(host);
        Trend::FileMenu::SaveValues(host);
        Trend::FileMenu::LoadValues(host);
        Trend::FileMenu::GraphCompare(host);
        QVERIFY(dialogs.asked.isEmpty());
        QCOMPARE(host.stopped, 0);
        // A refused command must not end an operation that it did not begin.
        QVERIFY(General::OperationBusy(OpFileDialog));
        // Without this the saves below would be refused as well.
        General::EndOperation(OpFileDialog);

        dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("no/dir/values.txt")));
        Trend::FileMenu::SaveValues(host);
        const QString last = eventList().line(eventList().count() - 1);
        QVERIFY2(last.contains(QStringLiteral("Error 76 in Sub 'SalvaValoriSonda'")), qPrintable(last));

        const QString image = dir.filePath(QStringLiteral("plot.bmp"));
        dialogs.saveAnswers.push_back(image);
        Trend::FileMenu::SaveImage(host);
        QCOMPARE(dialogs.asked.last().filter, QStringLiteral("BMP Format (*.bmp)"));
        // Both sides are brought to one pixel format, since the image read back may use another
        // than the canvas. A file that failed to load gives a null image and doesn't match.
        QCOMPARE(QImage(image).convertToFormat(QImage::Format_RGB32),
                 host.PlotImage().convertToFormat(QImage::Format_RGB32));
        dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("no/dir/plot.bmp")));
        Trend::FileMenu::SaveImage(host);
        QVERIFY(eventList().line(eventList().count() - 1).contains(QStringLiteral("in Sub 'SalvaImmagine'")));
    }

    // Save Values and Save Image that cannot write are told in the message window with
    // the file and the cause; a file there before stays as it was.
    void failedSaveIsTold_data() {
        QTest::addColumn<bool>("image");
        QTest::addColumn<FailedWrite::Fault>("fault");
        for (const bool image : {false, true}) {
            const char* name = image ? "image, " : "values, ";
            const QByteArray prefix(name);
            // Rows get names such as "image, no permission". Faults that can't be produced where
            // the test runs are left out, so the number of rows can vary.
            for (const auto& [row, fault] :
                 {std::pair{"size limit", FailedWrite::Fault::SizeLimit},
                  std::pair{"missing folder", FailedWrite::Fault::MissingFolder},
                  std::pair{"no permission", FailedWrite::Fault::NoPermission}})
                if (FailedWrite::available(fault)) QTest::newRow(prefix + row) << image << fault;
        }
    }
    void failedSaveIsTold() {
        QFETCH(bool, image);
        QFETCH(FailedWrite::Fault, fault);
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        Host host;
        const QByteArray old("old\r\n");
        const QString file = FailedWrite::target(
            fault, dir, image ? QStringLiteral("told.bmp") : QStringLiteral("told.txt"), old);
        dialogs.saveAnswers.push_back(file);
        // The event list and message window are shared between rows; both are reset so that an
        // earlier row's failure can't be taken for this one's.
        eventList().clear();
        FrmMsgBox::instance().hide();
        FailedWrite::run(fault, [&] {
            if (image)
                Trend::FileMenu::SaveImage(host);
            else
                Trend::FileMenu::SaveValues(host);
        });
        const QString told = FailedWrite::toldFailure(
            fault, file, image ? QStringLiteral("SalvaImmagine") : QStringLiteral("SalvaValoriSonda"));
        // An empty text means the failure was reported as expected; otherwise the text says what
        // differed and is printed with the check.
        QVERIFY2(told.isEmpty(), qPrintable(told));
        if (fault == FailedWrite::Fault::SizeLimit) {
            // A save that opened the target directly for writing would have truncated it. The file
            // is read without text mode, so the \r\n is compared byte for byte.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
        }
    }
};

// Creates the QApplication that the widgets need. The moc file is included because the Q_OBJECT
// class is defined in a source file, not in a header.
QTEST_MAIN(TstTrendWindowParts)
#include "tst_trend_window_parts.moc"
