// The trend view engine on a recording canvas of 800 x 450 pixels whose characters are 6
// pixels wide and 12 high: grid steps, units rows and label texts, the grid lines and
// labels of known views, full and incremental redraws with both sets, Dragging, the
// zoom-all family with its margins and bounds, CopyCurveSet, the caption bands and the
// Y2 units list.
#include "trend/clsgraph.h"

#include "trend/vbcolor.h"
#include "recording_canvas.h"

#include <QElapsedTimer>
#include <QTest>
#include <vector>

namespace {

using Op = RecordingCanvas::Op;
constexpr uint32_t kGrey = VbColor::Rgb(220, 220, 220);

struct FakeList : Trend::UnitsList {
    QStringList items;
    int index = -1;
    void InsertItem(int i, const QString& text) override { items.insert(std::min<int>(i, items.size()), text); }
    int ListIndex() const override { return index; }
};

// An engine on the canvas with the full vertical view, 10 s wide, and the trend's left
// units row 0.
struct View {
    RecordingCanvas pic{800, 450, 6, 12};
    clsGraph g;
    View() {
        pic.SetScale(0, 10500, 10000, -11000);
        g.SetPicture(&pic);
        g.SetMUName(0, QStringLiteral("Position (%)"));
        g.SetMUScale(0, 0.01);
        g.SetMUForm(0, QStringLiteral("0.00"), QStringLiteral("%"));
        for (int set = 0; set < 2; ++set) {
            g.SetNumCurve(2, set);
            for (int n = 1; n <= 2; ++n) {
                g.SetCurveEnabled(n, true, set);
                g.SetCurveScale(n, 1, set);
                g.SetCurveColor(n, uint32_t(10 * set + n), set);
            }
            g.CurveSet(set)->SetTimeType(0);
        }
    }
    void add(int set, int32_t t, int32_t a, int32_t b) {
        const std::vector<int32_t> v{t, a, b};
        g.AddPoint(v, set);
    }
    QList<Op> grid() const { return pic.linesIn(kGrey); }
};

QList<double> ends(const Op& op) { return {op.x1, op.y1, op.x2, op.y2}; }

} // namespace

class TstClsGraph : public QObject {
    Q_OBJECT
private slots:
    void xGridStep_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("step");
        QTest::newRow("10 s") << 10000.0 << 1.0;
        QTest::newRow("1.5 s: a tie keeps the smaller") << 15000.0 << 1.0;
        QTest::newRow("1.6 s") << 16000.0 << 2.0;
        QTest::newRow("0.015 s in the table") << 150.0 << 0.015;
        QTest::newRow("0.15 s: between 0.1 and 0.2") << 1500.0 << 0.1;
        QTest::newRow("below the table") << 10.0 << 0.01;
        QTest::newRow("50 s") << 50000.0 << 5.0;
        QTest::newRow("beyond the table") << 1e12 << 10000.0;
    }
    void xGridStep() {
        QFETCH(double, width);
        QFETCH(double, step);
        View v;
        v.pic.SetScaleWidth(width);
        QCOMPARE(v.g.PassoGrigliaX(), step);
        QCOMPARE(v.g.PassoGrigliaX(), step); // remembered for the same width
        QCOMPARE(clsGraph::XGridStepFor(width), step);
    }

    void yGridStep_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("step");
        QTest::newRow("full view h 11") << -11000.0 << 1.0;
        QTest::newRow("h 5.001") << -5001.0 << 1.0;
        QTest::newRow("h 5") << -5000.0 << 0.5;
        QTest::newRow("h 2.001") << -2001.0 << 0.5;
        QTest::newRow("h 2") << -2000.0 << 0.2;
        QTest::newRow("h 1") << -1000.0 << 0.1;
        QTest::newRow("h 0.2") << -200.0 << 0.1;
        QTest::newRow("h 0.199") << -199.0 << 0.01;
        QTest::newRow("finest zoom h 0.05") << -50.0 << 0.01;
    }
    void yGridStep() {
        QFETCH(double, height);
        QFETCH(double, step);
        QCOMPARE(clsGraph::PassoGrigliaY(height), step);
    }

    // The trend's rows: a plot Y to a value and a difference to a delta, as text.
    void readoutArithmetic_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("delta");
        QTest::newRow("position") << 0.01 << 0 << "0.00" << "%" << 4987.0 << "49.87%" << "49.87%";
        QTest::newRow("inverted position") << -0.01 << 100 << "0.00" << "%" << 2500.0 << "75.00%" << "-25.00%";
        QTest::newRow("pressure bar") << 0.001 << 0 << "0.00" << "bar" << 10000.0 << "10.00bar" << "10.00bar";
        QTest::newRow("delta pressure") << 0.001 << -5 << "0.00" << "bar" << 5000.0 << "0.00bar" << "5.00bar";
        QTest::newRow("PSI one decimal") << 0.015 << -75 << "0.0" << "PSI" << 6000.0 << "15.0PSI" << "90.0PSI";
    }
    void readoutArithmetic() {
        QFETCH(double, scale);
        QFETCH(int, offset);
        QFETCH(QString, format);
        QFETCH(QString, unit);
        QFETCH(double, y);
        QFETCH(QString, value);
        QFETCH(QString, delta);
        const UnitsEntry row{QString(), QString(), int16_t(offset), scale, format, unit};
        QCOMPARE(clsGraph::UnitsText(row, clsGraph::UnitsValue(row, y)), value);
        QCOMPARE(clsGraph::UnitsText(row, clsGraph::UnitsDelta(row, y)), delta);
    }

    // The default view: 13 vertical lines (0..11 s and the closing one), 12 horizontal
    // (0..100 % and the closing one), X labels every 3 s hanging below the 0 line, Y labels
    // standing on their lines; the pen dotted afterwards.
    void gridOfTheDefaultView() {
        View v;
        v.g.DisegnaGriglia();
        QCOMPARE(v.pic.ops.first().kind, RecordingCanvas::ClsOp);
        const auto lines = v.grid();
        QCOMPARE(lines.size(), 13 + 12);
        for (int i = 0; i < 12; ++i) QCOMPARE(ends(lines[i]), QList<double>({i * 1000.0, 0, i * 1000.0, 10000}));
        QCOMPARE(lines[12].x1, 11000.0);
        for (int i = 0; i < 11; ++i) QCOMPARE(ends(lines[13 + i]), QList<double>({0, i * 1000.0, 10000, i * 1000.0}));
        QCOMPARE(lines[24].y1, 10000.0);

        const double th = 12 * 11000.0 / 450, cw = 6 * 10000.0 / 800;
        const auto texts = v.pic.texts();
        QCOMPARE(texts.size(), 4 + 11);
        const QStringList xs{"0.00", "3.00", "6.00", "9.00"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(texts[i].text, xs[i]);
            QCOMPARE(texts[i].x1, i * 3000 - 2 * cw);
            QCOMPARE(texts[i].y1, 0.0);
        }
        QCOMPARE(texts[4].text, QStringLiteral("0.00%"));
        QCOMPARE(texts[4].x1, cw); // the margin is wider than a label: one blank in
        QCOMPARE(texts[4].y1, th);
        QCOMPARE(texts[14].text, QStringLiteral("100.00%"));
        QCOMPARE(texts[14].y1, 10000 + th);
        QCOMPARE(v.pic.DrawStyle(), int16_t(Trend::DrawStyleDot));
        QCOMPARE(v.pic.DrawWidth(), int16_t(1));
    }

    // Left of X = 0 the grid starts at 0; a narrow left margin puts the Y labels left of
    // the axis; with the 0 line out of view the X labels sit one text height above the
    // bottom edge; a finer X step and an X units row.
    void gridOfOtherViews() {
        View v;
        v.pic.SetScale(-2000, 5000, 3000, -2000); // X step 0.2 s, Y step 0.2, bottom edge at 3000
        v.g.SetXMUScale(1, 2);
        v.g.SetXMUForm(1, QStringLiteral("0.0"), QStringLiteral("u"));
        v.g.SetXScale(1);
        v.pic.clearOps();
        v.g.DisegnaGriglia();
        const auto lines = v.grid();
        QCOMPARE(lines.first().x1, 0.0);
        for (const Op& l : lines)
            if (l.y1 == l.y2) QCOMPARE(l.x1, 0.0);
        const double th = 12 * 2000.0 / 450, cw = 6 * 3000.0 / 800;
        const auto texts = v.pic.texts();
        QCOMPARE(texts[0].y1, 3000 + th);
        QCOMPARE(texts[0].text, QStringLiteral("0.0u"));
        QCOMPARE(texts[1].text, QStringLiteral("1.2u")); // 0.6 s x 2
        const auto yLabel = v.pic.of(RecordingCanvas::TextOp, [](const Op& op) { return op.text.endsWith('%'); });
        QCOMPARE(yLabel.size(), 51);
        QCOMPARE(yLabel.first().x1, -8 * cw);
        QCOMPARE(yLabel[1].text, QStringLiteral("2.00%"));
    }

    // Units rows: the value of a plot Y is Y x Scale + Offset in the row's format and unit;
    // the inverted row and a right-hand row; a row with Scale 0 shows no right labels; rows
    // outside 0..5 are refused.
    void unitsRowsAndLabels() {
        View v;
        v.g.SetMUName(5, QStringLiteral("Position (%)"));
        v.g.SetMUScale(5, -0.01);
        v.g.SetMUOffset(5, 100);
        v.g.SetMUForm(5, QStringLiteral("0.00"), QStringLiteral("%"));
        v.g.SetDxMUScale(1, 0.001);
        v.g.SetDxMUOffset(1, -5);
        v.g.SetDxMUForm(1, QStringLiteral("0.00"), QStringLiteral("bar"));
        v.g.SetYScale(5);
        v.g.SetDxYScale(1);
        v.pic.clearOps();
        v.g.DisegnaGriglia();
        auto texts = v.pic.texts();
        QCOMPARE(texts[4].text, QStringLiteral("100.00%"));
        QCOMPARE(texts[14].text, QStringLiteral("0.00%"));
        QCOMPARE(texts[15].text, QStringLiteral("-5.00bar"));
        QCOMPARE(texts[25].text, QStringLiteral("5.00bar"));
        QCOMPARE(texts[25].x1, 10000 - 7 * 6 * 10000.0 / 800); // right-aligned

        const int clears = v.pic.of(RecordingCanvas::ClsOp).size();
        for (int bad : {6, -1, 100000}) {
            v.g.SetYScale(bad);
            v.g.SetDxYScale(bad);
            v.g.SetXScale(bad);
            v.g.SetMUScale(bad, 7);
        }
        QCOMPARE(v.g.YScale(), int16_t(5));
        QCOMPARE(v.g.DxYScale(), int16_t(1));
        QCOMPARE(v.g.XScale(), int16_t(0));
        QCOMPARE(v.g.YUnits(6).Scale, 0.0);
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), clears); // refused: no redraw

        v.g.SetDxYScale(0); // Scale 0: no right labels
        v.pic.clearOps();
        v.g.DisegnaGriglia();
        texts = v.pic.texts();
        QCOMPARE(texts.size(), 15);
    }

    // A full redraw clears, draws the grid, then set 0, then set 1 on top; a later pass with
    // one new point draws only its segments; nothing at all while Dragging.
    void fullAndIncrementalRedraws() {
        View v;
        for (int i = 0; i < 3; ++i) {
            v.add(0, i * 1000, 100 * i, 200 * i);
            v.add(1, i * 1000 + 500, 300 * i, 400 * i);
        }
        v.g.RefreshView();
        const auto& ops = v.pic.ops;
        QCOMPARE(ops.first().kind, RecordingCanvas::ClsOp);
        const auto curves = v.pic.of(RecordingCanvas::LineOp, [](const Op& op) { return op.color != kGrey; });
        QCOMPARE(curves.size(), 8);
        QCOMPARE(curves[0].color, 1u);
        QCOMPARE(curves[1].color, 2u);
        QCOMPARE(ends(curves[1]), QList<double>({0, 0, 1000, 200}));
        QCOMPARE(curves[4].color, 11u);
        QCOMPARE(curves[4].width, int16_t(2));
        QCOMPARE(v.g.XMin(), int64_t(0));
        QCOMPARE(v.g.XMax(), int64_t(2500));

        v.pic.clearOps();
        v.add(0, 3000, 300, 600);
        v.g.DisegnaCurve();
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), 0);
        const auto fresh = v.pic.of(RecordingCanvas::LineOp);
        QCOMPARE(fresh.size(), 2);
        QCOMPARE(ends(fresh[0]), QList<double>({2000, 200, 3000, 300}));
        QCOMPARE(v.g.XMax(), int64_t(3000));

        v.pic.clearOps();
        v.g.SetDragging(true);
        v.add(0, 4000, 1, 1);
        v.g.RefreshView();
        v.g.ZoomAll(4000);
        QCOMPARE(v.pic.ops.size(), 0);
        QVERIFY(v.g.NeedGrid());
        v.g.SetDragging(false);
        v.g.DisegnaCurve(); // the drawing after the release catches up in full
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), 1);
        QCOMPARE(v.pic.of(RecordingCanvas::LineOp, [](const Op& op) { return op.color == 1; }).size(), 4);
    }

    // ZoomAll: the full vertical view, X from XMin less the width of "100.00%" over the data
    // span (at least Wmin) plus the widths of "100.00%" and "10.00bar", both measured at the
    // data span; the extents are those of the samples held, drawn or not.
    void zoomAllMargins() {
        View v;
        v.pic.SetScale(0, 4000, 1000, -100);
        for (int t = 1000; t <= 9000; t += 1000) v.add(0, t, 1, 1);
        v.g.ZoomAll(4000); // no drawing since the points came: they are fitted all the same
        QCOMPARE(v.g.XMin(), int64_t(1000));
        QCOMPARE(v.g.XMax(), int64_t(9000));
        QCOMPARE(v.pic.ScaleTop(), 10500.0);
        QCOMPARE(v.pic.ScaleHeight(), -11000.0);
        QCOMPARE(v.pic.ScaleLeft(), 1000 - 420.0); // 7 characters at 8000 / 800 units a pixel
        QCOMPARE(v.pic.ScaleWidth(), 8000 + 420 + 480.0);

        v.g.Clear();
        v.add(0, 1000, 1, 1);
        v.add(0, 2000, 1, 1);
        v.g.RefreshView();
        v.g.ZoomAll(4000); // less data than Wmin: Wmin plus the margins
        QCOMPARE(v.pic.ScaleLeft(), 1000 - 210.0);
        QCOMPARE(v.pic.ScaleWidth(), 4000 + 210 + 240.0);

        v.g.ZoomAllHor(500); // set 0's extents, a margin of "100.0%" each side
        QCOMPARE(v.pic.ScaleLeft(), 1000 - 6 * 6 * 1000.0 / 800);
        QCOMPARE(v.pic.ScaleWidth(), 1000 + 2 * 45.0);

        v.pic.SetScale(0, 6000, 1000, -1000);
        v.g.ZoomAllVert();
        QCOMPARE(v.pic.ScaleTop(), 10500.0);
        QCOMPARE(v.pic.ScaleWidth(), 1000.0);
    }

    // The fit follows the samples held at the moment it is asked for, not the last drawing:
    // after a Clear of a trend that filled the ring, after points added past the ring, and
    // with a comparison set that carries its time offset.
    void zoomFitsTheHeldSamples_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("left");  // the view's left edge plus its margin
        QTest::addColumn<double>("width"); // the view's width less its margins
        QTest::newRow("clear after a long run") << "clear" << 0.0 << 30000.0;
        QTest::newRow("points past the ring") << "more" << 520000.0 << 79000.0;
        QTest::newRow("comparison from 500 s") << "compare" << 0.0 << 560100.0;
    }
    void zoomFitsTheHeldSamples() {
        QFETCH(QString, action);
        QFETCH(double, left);
        QFETCH(double, width);
        View v;
        v.g.CurveSet(0)->SetMaxPunti(80);
        for (int t = 0; t <= 135000; t += 1000) v.add(0, t, 1, 1);
        v.g.RefreshView(); // the drawing saw 56..135 s
        if (action == QStringLiteral("clear")) {
            v.g.Clear();
        } else if (action == QStringLiteral("more")) {
            for (int t = 136000; t <= 599000; t += 1000) v.add(0, t, 1, 1);
        } else {
            v.g.SetTimeOffset(100, 1);
            for (int t = 500000; t <= 560000; t += 1000) v.add(1, t, 1, 1);
            v.g.CurveSet(0)->Clear();
            v.add(0, 0, 1, 1);
        }
        v.g.ZoomStartTime(30000);
        const double m = 6 * 6 * width / 800; // "100.0%" measured at the span itself
        QCOMPARE(v.pic.ScaleLeft() + m, left);
        QCOMPARE(v.pic.ScaleWidth() - 2 * m, width);
        v.g.ZoomAll(30000);
        QCOMPARE(double(v.g.XMin()), left);
        QCOMPARE(double(v.g.XMax() - v.g.XMin()), action == QStringLiteral("clear") ? 0.0 : width);
    }

    // ZoomStartTime fits X from the extents and ends with a full redraw: the comparison set
    // stays on the picture.
    void zoomStartTimeKeepsTheComparisonSet() {
        View v;
        for (int i = 0; i < 4; ++i) v.add(1, i * 1000, 50, 60);
        v.g.RefreshView();
        v.g.Clear();
        v.pic.clearOps();
        v.g.ZoomStartTime(30000);
        QCOMPARE(v.pic.ScaleLeft(), 0 - 6 * 6 * 30000.0 / 800);
        QCOMPARE(v.pic.ScaleWidth(), 30000 + 2 * 6 * 6 * 30000.0 / 800);
        int lastCls = -1;
        for (int i = 0; i < v.pic.ops.size(); ++i)
            if (v.pic.ops[i].kind == RecordingCanvas::ClsOp) lastCls = i;
        int set1After = 0;
        for (int i = lastCls + 1; i < v.pic.ops.size(); ++i) set1After += v.pic.ops[i].color == 11;
        QCOMPARE(set1After, 3);
    }

    // Wild times (a loaded file) give a bounded span and a bounded grid, in little time.
    void wildTimesStayBounded() {
        View v;
        v.add(0, 0, 1, 1);
        v.add(0, 2000000000, 1, 1);
        v.add(1, -2000000000, 1, 1);
        v.g.RefreshView();
        v.g.ZoomAll(4000);
        QCOMPARE(v.pic.ScaleWidth() - 15 * 6 * clsGraph::kMaxZoomSpan / 800, clsGraph::kMaxZoomSpan);
        QElapsedTimer t;
        t.start();
        v.pic.SetScale(-1e15, 1e9, 1e18, -1e12); // zoomed out without a limit
        v.pic.clearOps();
        v.g.RefreshView();
        QVERIFY(v.grid().size() <= 2 * (clsGraph::kMaxGridLines + 1));
        QVERIFY(v.pic.texts().size() <= 3 * clsGraph::kMaxGridLines);
        QVERIFY(t.elapsed() < 5000);
    }

    void copyCurveSet() {
        View v;
        clsDataGraph& live = *v.g.CurveSet(0);
        live.SetMaxPunti(500);
        v.g.SetNumCurve(5, 0);
        live.SetMaxQuality(3);
        for (int n = 0; n <= 5; ++n) {
            v.g.SetCurveColor(n, uint32_t(0x100 + n), 0);
            v.g.SetCurveEnabled(n, n % 2 == 1, 0);
            v.g.SetCurveOffset(n, int16_t(n * 10), 0);
            v.g.SetCurveScale(n, n * 0.5, 0);
        }
        v.g.SetCurveName(1, QStringLiteral("ActPosition"), 0);
        v.g.SetCurveDeadBand(2, 50, 0);
        v.add(0, 0, 1, 1);
        v.g.CurveSet(1)->m_Spes = 7;
        v.g.CopyCurveSet(1, 0);
        const clsDataGraph& cmp = *v.g.CurveSet(1);
        QCOMPARE(cmp.MaxPunti(), int16_t(500));
        QCOMPARE(cmp.NumCurve(), int16_t(5));
        QCOMPARE(cmp.MaxQuality(), int16_t(3));
        for (int n = 0; n <= 5; ++n) {
            QCOMPARE(cmp.CurveColor(n), uint32_t(0x100 + n));
            QCOMPARE(cmp.CurveEnabled(n), n % 2 == 1);
            QCOMPARE(cmp.CurveOffset(n), int16_t(n * 10));
            QCOMPARE(cmp.CurveScale(n), n * 0.5);
        }
        QCOMPARE(cmp.CurveName(1), QString()); // names, dead bands and samples stay behind
        QCOMPARE(cmp.CurveDeadBand(2), 0.0);
        QCOMPARE(cmp.NumPunti(), int16_t(0));
        QCOMPARE(live.m_Spes, int16_t(2));
        QCOMPARE(cmp.m_Spes, int16_t(1));
        live.m_Spes = 4;
        v.g.CopyCurveSet(0, 1); // whichever way: 2 and 1
        QCOMPARE(live.m_Spes, int16_t(2));
        QVERIFY(v.g.CurveSet(2) == nullptr);
    }

    // SetCoordPicture paints both bands, the time band horizontal with " Time (s)";
    // SetDxCoordPicture paints nothing; a left caption paints row n's text.
    void captionBands() {
        View v;
        RecordingCanvas px(800, 20), py(20, 450), py2(20, 450);
        v.g.SetCoordPicture(&px, &py, 3);
        QCOMPARE(px.refreshes, 1);
        QCOMPARE(py.refreshes, 1);
        QCOMPARE(v.g.LogoX().Direction(), cLogo::DirHorizontal);
        QCOMPARE(px.of(RecordingCanvas::TextOutOp).first().text, QStringLiteral(" Time (s)"));
        QCOMPARE(v.g.LogoY().Direction(), cLogo::DirVertical);
        v.g.SetDxCoordPicture(&py2, 3);
        QCOMPARE(py2.refreshes, 0);
        QCOMPARE(v.g.LogoY2().Direction(), cLogo::DirVertical);
        v.g.SetMUNameExt(5, QStringLiteral("Opening (%)"));
        QCOMPARE(py.refreshes, 2);
        QCOMPARE(py.of(RecordingCanvas::TextOutOp).last().text, QStringLiteral("Opening (%)"));
        v.g.SetDxMUNameExt(1, QStringLiteral("Delta"));
        QCOMPARE(v.g.LogoY2().Caption(), QString()); // the selected row 0 has none
    }

    // The Y2 list gets each row's name at its position; its click selects the row, paints
    // the right band with NameExt (or Name) and redraws the view twice.
    void y2ListClick() {
        View v;
        RecordingCanvas py2(20, 450);
        FakeList list;
        list.items << QStringLiteral("other");
        v.g.SetDxCoordPicture(&py2, 3);
        v.g.SetDxMUCombo(&list);
        v.g.SetDxMUName(0, QStringLiteral("Press"));
        v.g.SetDxMUName(1, QStringLiteral("Delta Press"));
        QCOMPARE(list.items, QStringList({"Press", "Delta Press", "other"}));
        v.g.SetDxMUNameExt(0, QStringLiteral("  Pressure (bar )"));

        QCOMPARE(py2.refreshes, 1);
        list.index = 1;
        v.pic.clearOps();
        v.g.Y2ListClick();
        QCOMPARE(v.g.DxYScale(), int16_t(1));
        QCOMPARE(v.g.LogoY2().Caption(), QStringLiteral("Delta Press"));
        QCOMPARE(py2.refreshes, 2);
        QCOMPARE(v.pic.of(RecordingCanvas::ClsOp).size(), 2);

        list.index = 0;
        v.g.Y2ListClick();
        QCOMPARE(v.g.LogoY2().Caption(), QStringLiteral("  Pressure (bar )"));
    }

    void clearEmptiesTheLiveSetOnly() {
        View v;
        v.add(0, 0, 1, 1);
        v.add(1, 0, 1, 1);
        v.g.Clear();
        QCOMPARE(v.g.NumPunti(), int16_t(0));
        QCOMPARE(v.g.CurveSet(1)->NumPunti(), int16_t(1));
    }
};

QTEST_MAIN(TstClsGraph)
#include "tst_clsgraph.moc"
