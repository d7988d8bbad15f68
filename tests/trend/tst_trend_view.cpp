// The trend view's interaction, fed synthetic mouse and key events in plot units: the zoom
// rectangle and its refusals, the rubber bands (drawn with the not-XOR pen and removed
// exactly), the measure readouts and the comparison shift, the pan with its extra step at
// the release, the arrow keys with their clamps, zoom in and out, the sane spans that no
// repetition of zoom or pan can leave, and the reset at activation.
#include "trend/clsgraph.h"

#include "trend/vbcolor.h"
#include "recording_canvas.h"
#include "trend/imagecanvas.h"

#include <QLocale>
#include <QTest>
#include <vector>

namespace {

using Op = RecordingCanvas::Op;
constexpr uint32_t kGrey = VbColor::Rgb(220, 220, 220);

struct Scale {
    double left, top, width, height;
};

// An engine on a recording canvas of 800 x 450 pixels (characters 6 x 12 pixels) with the
// full vertical view 10 s wide, units rows for the readouts, and readout labels.
struct View {
    RecordingCanvas pic{800, 450, 6, 12};
    clsGraph g;
    QString coordX, coordY, coordY2, deltaX, deltaY, deltaY2;
    View() {
        pic.SetScale(0, 10500, 10000, -11000);
        g.SetPicture(&pic);
        g.SetMUScale(0, 0.01);
        g.SetMUForm(0, QStringLiteral("0.00"), QStringLiteral("%"));
        g.SetDxMUScale(0, 0.001);
        g.SetDxMUOffset(0, -5);
        g.SetDxMUForm(0, QStringLiteral("0.00"), QStringLiteral("bar"));
        g.SetCoordLabel([this](const QString& t) { coordX = t; }, [this](const QString& t) { coordY = t; });
        g.SetY2CoordLabel([this](const QString& t) { coordY2 = t; });
        g.SetDeltaLabel([this](const QString& t) { deltaX = t; }, [this](const QString& t) { deltaY = t; });
        g.SetDeltaLabel2([this](const QString& t) { deltaY2 = t; });
        for (int set = 0; set < 2; ++set) {
            g.SetNumCurve(2, set);
            g.SetCurveEnabled(1, true, set);
            g.SetCurveScale(1, 1, set);
            g.SetCurveColor(1, 0x0000FF, set);
            g.CurveSet(set)->SetTimeType(0);
        }
        g.SetTimeOffset(100, 1);
    }
    Scale scale() const { return {pic.ScaleLeft(), pic.ScaleTop(), pic.ScaleWidth(), pic.ScaleHeight()}; }
    void drag(int button, double x1, double y1, double x2, double y2, int shift = 0) {
        g.MouseDown(button, shift, x1, y1);
        g.MouseMove(button, shift, (x1 + x2) / 2, (y1 + y2) / 2);
        g.MouseMove(button, shift, x2, y2);
        g.MouseUp(button, shift, x2, y2);
    }
};

void compareScale(const Scale& got, const Scale& want) {
    QCOMPARE(got.left, want.left);
    QCOMPARE(got.top, want.top);
    QCOMPARE(got.width, want.width);
    QCOMPARE(got.height, want.height);
}

} // namespace

Q_DECLARE_METATYPE(Scale)

class TstTrendView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // A left drag towards the lower right zooms to its rectangle; every other drag, a
    // click, and a view already at its finest change nothing; the height is at least 50
    // units from the press point down and the width at least a few samples.
    void zoomRectangle_data() {
        QTest::addColumn<Scale>("start");
        QTest::addColumn<QList<double>>("drag"); // press x, y, release x, y
        QTest::addColumn<Scale>("want");
        const Scale full{0, 10500, 10000, -11000};
        QTest::newRow("lower right") << full << QList<double>{1000, 9000, 5000, 3000}
                                     << Scale{1000, 9000, 4000, -6000};
        QTest::newRow("click") << full << QList<double>{1000, 9000, 1000, 9000} << full;
        QTest::newRow("upper left") << full << QList<double>{5000, 3000, 1000, 9000} << full;
        QTest::newRow("upper right") << full << QList<double>{1000, 3000, 5000, 9000} << full;
        QTest::newRow("10 units tall")
            << full << QList<double>{1000, 6000, 5000, 5990} << Scale{1000, 6000, 4000, -50};
        QTest::newRow("narrower than the samples") << full << QList<double>{1000, 6000, 1100, 2000}
                                                   << Scale{1000, 6000, clsGraph::kMinViewWidth, -4000};
        const Scale finest{0, 5000, 40000, -40};
        QTest::newRow("finest view") << finest << QList<double>{1000, 4990, 2000, 4970} << finest;
    }
    void zoomRectangle() {
        QFETCH(Scale, start);
        QFETCH(QList<double>, drag);
        QFETCH(Scale, want);
        View v;
        v.pic.SetScale(start.left, start.top, start.width, start.height);
        v.g.MouseDown(1, 0, drag[0], drag[1]);
        QVERIFY(v.g.Dragging());
        v.g.MouseMove(1, 0, drag[2], drag[3]);
        v.pic.clearOps();
        v.g.MouseUp(1, 0, drag[2], drag[3]);
        compareScale(v.scale(), want);
        QVERIFY(!v.g.Dragging());
        QCOMPARE(v.g.InteractionState(), int16_t(0));
        QVERIFY(!v.pic.of(RecordingCanvas::ClsOp).isEmpty()); // the release redraws in every case
    }

    // The rubber band: width 1, solid, the fore colour, the not-XOR pen from its first
    // line on; each move first draws the previous band again. The trend's redraw does
    // nothing while the band is on the picture.
    void rubberBandPen() {
        View v;
        v.pic.SetForeColor(0x123456);
        v.pic.SetDrawWidth(2);
        v.pic.SetDrawStyle(Trend::DrawStyleDot);
        v.g.MouseDown(1, 0, 1000, 9000);
        v.pic.clearOps();
        v.g.MouseMove(1, 0, 3000, 7000);
        v.g.MouseMove(1, 0, 4000, 6000);
        v.g.RefreshView();
        const QList<Op> lines = v.pic.of(RecordingCanvas::LineOp);
        QCOMPARE(lines.size(), 12);
        for (const Op& op : lines) {
            QCOMPARE(op.mode, int16_t(Trend::DrawModeNotXorPen));
            QCOMPARE(op.width, int16_t(1));
            QCOMPARE(op.style, int16_t(Trend::DrawStyleSolid));
            QCOMPARE(op.color, 0x123456u);
        }
        QCOMPARE(QList<double>({lines[4].x1, lines[4].y1, lines[4].x2, lines[4].y2}),
                 QList<double>({1000, 9000, 3000, 9000}));
        QCOMPARE(QList<double>({lines[8].x1, lines[8].y1, lines[8].x2, lines[8].y2}),
                 QList<double>({1000, 9000, 4000, 9000}));
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), 0);
        // The pen is given back for the curves.
        QCOMPARE(v.pic.DrawWidth(), int16_t(2));
        QCOMPARE(v.pic.DrawStyle(), int16_t(Trend::DrawStyleDot));
        QCOMPARE(v.pic.DrawMode(), int16_t(Trend::DrawModeCopyPen));
    }

    // On a real image with grid and curves, a band moved from A to B leaves exactly the
    // picture that drawing B alone leaves: the band at A is gone without a trace, and
    // the grid and the curve under A are back pixel for pixel.
    void rubberBandRestoresThePicture_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("zoom rectangle") << 1;
        QTest::newRow("measure line") << 2;
    }
    void rubberBandRestoresThePicture() {
        QFETCH(int, button);
        auto make = [](Trend::ImageCanvas& pic, clsGraph& g) {
            pic.SetScale(0, 10500, 10000, -11000);
            g.SetPicture(&pic);
            g.SetNumCurve(1, 0);
            g.SetCurveEnabled(1, true, 0);
            g.SetCurveScale(1, 1, 0);
            g.SetCurveColor(1, 0x0000FF, 0);
            g.CurveSet(0)->SetTimeType(0);
            for (int i = 0; i <= 10; ++i) {
                const std::vector<int32_t> s{i * 1000, (i % 3) * 4000};
                g.AddPoint(s, 0);
            }
            g.RefreshView();
        };
        Trend::ImageCanvas picA(400, 220), picB(400, 220);
        clsGraph gA, gB;
        make(picA, gA);
        make(picB, gB);
        const QImage before = picA.Image();
        gA.MouseDown(button, 0, 1200, 9100);
        gA.MouseMove(button, 0, 3700, 4100);
        QVERIFY(picA.Image() != before);
        gA.MouseMove(button, 0, 6300, 2300);
        gB.MouseDown(button, 0, 1200, 9100);
        gB.MouseMove(button, 0, 6300, 2300);
        QCOMPARE(picA.Image(), picB.Image());
    }

    // A right drag measures from the press point; the texts stay after the release. With
    // Shift, Ctrl or Alt its release moves the comparison set by the rounded X distance.
    void measureAndShift_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("no modifier") << 0 << qint64(100);
        QTest::newRow("Shift") << 1 << qint64(3100);
        QTest::newRow("Ctrl") << 2 << qint64(3100);
        QTest::newRow("Alt") << 4 << qint64(3100);
    }
    void measureAndShift() {
        QFETCH(int, shift);
        QFETCH(qint64, offset);
        View v;
        const Scale before = v.scale();
        v.g.MouseDown(2, shift, 1000, 2000);
        QVERIFY(v.g.MeasureMode());
        v.g.MouseMove(2, shift, 4000.4, 5000);
        QCOMPARE(v.deltaX, QStringLiteral("3.000sec"));
        QCOMPARE(v.deltaY, QStringLiteral("30.00%"));
        QCOMPARE(v.deltaY2, QStringLiteral("3.00bar"));
        QCOMPARE(v.coordX, QStringLiteral("4.000s"));
        QCOMPARE(v.coordY, QStringLiteral("50.00%"));
        QCOMPARE(v.coordY2, QStringLiteral("0.00bar"));
        v.g.MouseUp(2, shift, 4000.4, 5000);
        QCOMPARE(v.g.CurveSet(1)->TimeOffset(), offset);
        QCOMPARE(v.g.CurveSet(0)->TimeOffset(), qint64(0));
        QVERIFY(!v.g.MeasureMode());
        QVERIFY(!v.g.Dragging());
        compareScale(v.scale(), before);
        // Moves after the release show the cursor only.
        v.g.MouseMove(0, 0, 6000, 1000);
        QCOMPARE(v.coordX, QStringLiteral("6.000s"));
        QCOMPARE(v.deltaX, QStringLiteral("3.000sec"));
        QCOMPARE(v.deltaY, QStringLiteral("30.00%"));
    }

    void readoutFormats_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QString>("delta");
        QTest::newRow("500 ms") << 500.0 << QStringLiteral("0.500s") << QStringLiteral("0.500sec");
        QTest::newRow("9.9999 s: three decimals")
            << 9999.9 << QStringLiteral("10.000s") << QStringLiteral("10.000sec");
        QTest::newRow("10 s: two") << 10000.0 << QStringLiteral("10.000s") << QStringLiteral("10.00sec");
        QTest::newRow("1000 s: one") << 1000000.0 << QStringLiteral("1000.000s")
                                     << QStringLiteral("1000.0sec");
        QTest::newRow("left of the press")
            << -2500.0 << QStringLiteral("-2.500s") << QStringLiteral("2.500sec");
    }
    void readoutFormats() {
        QFETCH(double, x);
        QFETCH(QString, cursor);
        QFETCH(QString, delta);
        View v;
        v.g.MouseDown(2, 0, 0, 0);
        v.g.MouseMove(2, 0, x, 0);
        QCOMPARE(v.coordX, cursor);
        QCOMPARE(v.deltaX, delta);
    }

    // An X units row other than 0 turns seconds into its unit.
    void readoutsOfAnXRow() {
        View v;
        v.g.SetXMUScale(1, 1.0 / 60);
        v.g.SetXMUForm(1, QStringLiteral("0.0"), QStringLiteral("min"));
        v.g.SetXScale(1);
        v.g.MouseDown(2, 0, 0, 0);
        v.g.MouseMove(2, 0, 90000, 0);
        QCOMPARE(v.coordX, QStringLiteral("1.5min"));
        QCOMPARE(v.deltaX, QStringLiteral("1.5min"));
    }

    // A middle drag pans: the view follows the mouse, and the release shifts it once more
    // by the last move point minus the release point. It sets no dragging flag, and after
    // it every move redraws the view until a left or right press.
    void pan() {
        View v;
        v.g.MouseDown(4, 0, 5000, 5000);
        QVERIFY(!v.g.Dragging());
        v.g.MouseMove(4, 0, 6000, 4000);
        compareScale(v.scale(), {-1000, 11500, 10000, -11000});
        v.g.MouseUp(4, 0, 5000, 5000); // the same pixel, in the shifted scale
        compareScale(v.scale(), {-2000, 12500, 10000, -11000});
        QCOMPARE(v.g.InteractionState(), int16_t(0));
        v.pic.clearOps();
        v.g.MouseMove(0, 0, 100, 100);
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), 1);
        compareScale(v.scale(), {-2000, 12500, 10000, -11000});
        v.g.MouseDown(2, 0, 100, 100);
        v.g.MouseUp(2, 0, 100, 100);
        v.pic.clearOps();
        v.g.MouseMove(0, 0, 200, 200);
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), 0);
    }

    // The arrows pan by the width of "00000" (375 units here) and three heights of "0";
    // the left edge stays at most a tenth of the span left of 0, the bottom at most a
    // tenth of the height below 0, the top at most a tenth above 10000 (that one wins).
    void arrowKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::newRow("right") << 39 << 2 << 750.0 << 10500.0;
        QTest::newRow("left, clamped") << 37 << 5 << -1000.0 << 10500.0;
        QTest::newRow("up, clamped") << 38 << 5 << 0.0 << 11100.0;
        QTest::newRow("down, clamped") << 40 << 5 << 0.0 << 9900.0;
        QTest::newRow("other key") << 65 << 3 << 0.0 << 10500.0;
    }
    void arrowKeys() {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(double, left);
        QFETCH(double, top);
        View v;
        v.pic.clearOps();
        for (int i = 0; i < presses; ++i)
            v.g.KeyMng(key);
        QCOMPARE(v.pic.ScaleLeft(), left);
        QCOMPARE(v.pic.ScaleTop(), top);
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).isEmpty(), key == 65);
    }

    // After four zoom-outs from the full height (about 22810) any arrow puts the top edge
    // at 10000 plus a tenth of the height: that limit is applied last.
    void arrowAfterZoomOut() {
        View v;
        for (int i = 0; i < 4; ++i)
            v.g.ZoomMeno();
        QCOMPARE(v.pic.ScaleHeight(), -11000 * 1.2 * 1.2 * 1.2 * 1.2);
        v.g.KeyMng(40);
        QCOMPARE(v.pic.ScaleTop(), 10000 + 0.1 * 11000 * 1.2 * 1.2 * 1.2 * 1.2);
    }

    // Zoom in and out by 1.2 about the centre, with a full redraw.
    void zoomFactor() {
        View v;
        v.pic.clearOps();
        v.g.ZoomPiu();
        QCOMPARE(v.pic.ScaleWidth(), 10000 / 1.2);
        QCOMPARE(v.pic.ScaleHeight(), -11000 / 1.2);
        QCOMPARE(v.pic.ScaleLeft() + v.pic.ScaleWidth() / 2, 5000.0);
        QCOMPARE(v.pic.ScaleTop() + v.pic.ScaleHeight() / 2, 5000.0);
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), 1);
        v.g.ZoomMeno();
        QCOMPARE(v.pic.ScaleWidth(), 10000.0);
        QCOMPARE(v.pic.ScaleHeight(), -11000.0);
        QCOMPARE(v.pic.ScaleTop(), 10500.0);
    }

    // However often zoom or pan repeat, the view stays a few samples wide and 50 units
    // tall at least, at most twice the held data (at least 30 s) wide and four full views
    // tall, on the held data, and its grid stays small.
    void saneSpans() {
        View v;
        for (int i = 0; i <= 60; ++i) {
            const std::vector<int32_t> s{i * 1000, 5000};
            v.g.AddPoint(s, 0);
        }
        v.g.RefreshView(); // data 0..60 s
        for (int i = 0; i < 200; ++i)
            v.g.ZoomPiu();
        QCOMPARE(v.pic.ScaleWidth(), clsGraph::kMinViewWidth);
        QCOMPARE(v.pic.ScaleHeight(), -clsGraph::kMinViewHeight);
        for (int i = 0; i < 200; ++i)
            v.g.ZoomMeno();
        QCOMPARE(v.pic.ScaleWidth(), 2 * 60000.0);
        QCOMPARE(v.pic.ScaleHeight(), -clsGraph::kMaxViewHeight);
        v.pic.clearOps();
        v.g.RefreshView();
        QVERIFY(v.pic.linesIn(kGrey).size() < 200);

        // A pan or a rectangle dragged far outside the picture keeps the view on the data.
        v.g.ZoomAll(4000);
        v.drag(4, 0, 0, -1e12, -1e9);
        QCOMPARE(v.pic.ScaleLeft(), 60000.0);
        QCOMPARE(v.pic.ScaleTop(), 10000 - v.pic.ScaleHeight());
        v.drag(4, 0, 0, 1e12, 1e9);
        QCOMPARE(v.pic.ScaleLeft(), -v.pic.ScaleWidth());
        QCOMPARE(v.pic.ScaleTop(), 0.0);
        v.g.ZoomAll(4000);
        v.drag(1, 100, 9000, 1e12, -1e12);
        QCOMPARE(v.pic.ScaleWidth(), 2 * 60000.0);
        QCOMPARE(v.pic.ScaleHeight(), -clsGraph::kMaxViewHeight);
        for (int i = 0; i < 100; ++i)
            v.g.KeyMng(39);
        QCOMPARE(v.pic.ScaleLeft(), 60000.0);

        // A view already wider than the bound is not widened further by zooming out, and
        // zooming in narrows it as usual.
        v.pic.SetScale(0, 10500, 1e7, -11000);
        v.g.ZoomMeno();
        QCOMPARE(v.pic.ScaleWidth(), 1e7);
        v.g.ZoomPiu();
        QCOMPARE(v.pic.ScaleWidth(), 1e7 / 1.2);
    }

    // Activation ends a gesture whose release never came, and draws nothing; a double
    // click changes nothing either.
    void resetAndDoubleClick() {
        View v;
        v.g.MouseDown(1, 0, 1000, 9000);
        v.g.MouseMove(1, 0, 3000, 3000);
        v.pic.clearOps();
        v.g.ResetInterfaceStatus();
        v.g.DblClick();
        QVERIFY(v.pic.ops.isEmpty());
        QVERIFY(!v.g.Dragging());
        QCOMPARE(v.g.InteractionState(), int16_t(0));
        v.g.MouseMove(1, 0, 4000, 2000); // no band follows
        QVERIFY(v.pic.of(RecordingCanvas::LineOp).isEmpty());
        v.g.RefreshView(); // the trend's redraw draws again
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), 1);
    }
};

QTEST_MAIN(TstTrendView)
#include "tst_trend_view.moc"
